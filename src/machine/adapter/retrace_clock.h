// The vertical retrace of the emulated adapter: 449 scan lines a frame at 31,468.75 lines
// a second, so a retrace begins 70.086 times a second.
#pragma once

#include <chrono>
#include <cstdint>

constexpr std::uint64_t linesPerFrame = 449;
constexpr std::uint64_t retraceLines = 2;  // port 3DAh shows the retrace for two scan lines

// The real time of each retrace, kept as a whole number of nanoseconds and a
// remainder in 125875ths of one, so the clock never drifts: retrace k begins
// exactly k x 1796/125875 seconds after the start.
class RetraceTimer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RetraceTimer(Clock::time_point start) : start_(start) {}

  // The time retrace k begins; k never goes down from one call to the next.
  Clock::time_point timeOf(std::uint64_t k);
  // The first retrace that begins after now.
  std::uint64_t firstAfter(Clock::time_point now);

 private:
  Clock::time_point start_;
  std::uint64_t k_ = 0;
  std::int64_t nanoseconds_ = 0;  // of retrace k_ since start_
  std::int64_t remainder_ = 0;    // in 125875ths of a nanosecond
};

// Time as the adapter counts it, in scan lines. Unpaced, time moves only when the
// program looks (a port read, a wait for the retrace) and waits take no real time;
// paced, a wait sleeps until the retrace's real time comes.
class RetraceClock {
 public:
  RetraceClock() : timer_(RetraceTimer::Clock::now()) {}

  // From now on retraces keep real time (and the count jumps past any the program missed).
  void pace();
  bool paced() const { return paced_; }

  // Waits for the next retrace to begin.
  void waitForNextRetrace();
  // Port 3DAh: whether a retrace is in progress; each read takes one scan line.
  bool readRetraceStatus();

  bool inRetrace() const { return line_ % linesPerFrame < retraceLines; }
  // The number of the frame now on: retrace k begins frame k.
  std::uint64_t frame() const { return line_ / linesPerFrame; }
  // The real time at which the frame now on began, while paced; else the epoch.
  RetraceTimer::Clock::time_point frameTime();

 private:
  void arriveAt(std::uint64_t k);

  std::uint64_t line_ = 0;
  bool paced_ = false;
  RetraceTimer timer_;
};
