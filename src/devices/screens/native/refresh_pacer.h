// The window's pacing: which of the program's pictures a refresh of the display shows.
#pragma once

#include <chrono>
#include <optional>

// Pictures come from the program as their retraces begin, 70.086 a second whatever the
// display (the content clock); a refresh shows the newest. When the clock says a newer one
// is due by the refresh but it has not come, the program's thread woke a moment late: the
// refresh waits for it up to grace past its due time, so a late wake never drops a frame
// the clock put on screen, nor shows one twice in its place.
class RefreshPacer {
 public:
  using Clock = std::chrono::steady_clock;
  // One retrace: 449 / 31468.75 s, to the nanosecond below.
  static constexpr std::chrono::nanoseconds frame{14'268'123};
  static constexpr std::chrono::microseconds grace{2000};

  // A picture came, its retrace begun at due (the epoch: retraces keep no real time).
  void arrived(Clock::time_point due) { newestDue_ = due; }
  // At a refresh at time t: until when to wait for the next picture, or nothing when the
  // newest is the one the clock puts on screen (or the program is further behind than a
  // late wake, or unpaced).
  std::optional<Clock::time_point> waitAt(Clock::time_point t) const {
    if (newestDue_ == Clock::time_point{}) return std::nullopt;
    const Clock::time_point nextDue = newestDue_ + frame;
    if (t < nextDue || t >= nextDue + grace) return std::nullopt;
    return nextDue + grace;
  }

 private:
  Clock::time_point newestDue_{};
};
