// Drawing the capture's progress line on standard error, in place.
#include "devices/capture/capture_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

void CaptureProgress::update(std::uint64_t written) {
  if (!on_) return;
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    start_ = lastDrawn_ = now;
    return;
  }
  if (now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  draw(written, now, false);
}

void CaptureProgress::end(std::uint64_t written) {
  if (!on_ || !started_) return;
  draw(written, Clock::now(), true);
  on_ = false;
}

void CaptureProgress::draw(std::uint64_t written, Clock::time_point now, bool last) {
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0.0 ? static_cast<double>(written) / seconds : 0.0;
  char count[96], speed[48], time[48] = "";
  if (total_ >= written && total_ > 0) {
    std::snprintf(count, sizeof count, "quorvane: %llu of %llu frames",
                  static_cast<unsigned long long>(written),
                  static_cast<unsigned long long>(total_));
  } else {
    std::snprintf(count, sizeof count, "quorvane: %llu frames",
                  static_cast<unsigned long long>(written));
  }
  std::snprintf(speed, sizeof speed, ", %.0f frames/s", rate);
  if (last) {
    std::snprintf(time, sizeof time, ", %.1f s", seconds);
  } else if (total_ > written && rate > 0.0) {
    const double left = static_cast<double>(total_ - written) / rate;
    std::snprintf(time, sizeof time, left < 10.0 ? ", %.1f s left" : ", %.0f s left", left);
  }
  // A line as wide as the terminal would wrap, and each redraw would then add a line:
  // the rate goes first, then the time, then the count is cut.
  std::string line = std::string(count) + speed + time;
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    const std::size_t fits = size.ws_col - 1u;
    if (line.size() > fits) line = std::string(count) + time;
    if (line.size() > fits) line = count;
    if (line.size() > fits) line.resize(fits);
  }
  // Back to the line's start, the line, then the rest of the old one erased.
  std::fprintf(stderr, "\r%s\x1b[K%s", line.c_str(), last ? "\n" : "");
  std::fflush(stderr);
}
