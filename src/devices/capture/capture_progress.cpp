// Drawing the capture's progress line on standard error, in place.
#include "devices/capture/capture_progress.h"

#include <cstdio>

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
  char line[160];
  int length = 0;
  if (total_ >= written && total_ > 0) {
    length = std::snprintf(line, sizeof line, "quorvane: %llu of %llu frames, %.0f frames/s",
                           static_cast<unsigned long long>(written),
                           static_cast<unsigned long long>(total_), rate);
  } else {
    length = std::snprintf(line, sizeof line, "quorvane: %llu frames, %.0f frames/s",
                           static_cast<unsigned long long>(written), rate);
  }
  if (length < 0 || length >= static_cast<int>(sizeof line)) length = 0;
  if (last) {
    std::snprintf(line + length, sizeof line - static_cast<unsigned>(length), ", %.1f s", seconds);
  } else if (total_ > written && rate > 0.0) {
    const double left = static_cast<double>(total_ - written) / rate;
    std::snprintf(line + length, sizeof line - static_cast<unsigned>(length),
                  left < 10.0 ? ", %.1f s left" : ", %.0f s left", left);
  }
  // Back to the line's start, the line, then the rest of the old one erased.
  std::fprintf(stderr, "\r%s\x1b[K%s", line, last ? "\n" : "");
  std::fflush(stderr);
}
