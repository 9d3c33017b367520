// The retrace clock: scan-line time, paced to real time by an accumulator of retraces.
#include "machine/adapter/retrace_clock.h"

#include "devices/screens/screen_time.h"

namespace {
// One frame lasts 449 / 31468.75 s = 1796 / 125875 s.
constexpr std::int64_t frameNumerator = 1'796'000'000'000;  // nanoseconds x 125875
constexpr std::int64_t frameDenominator = 125'875;
constexpr std::int64_t frameWholeNanoseconds = frameNumerator / frameDenominator;
constexpr std::int64_t frameRemainder = frameNumerator % frameDenominator;
}  // namespace

RetraceTimer::Clock::time_point RetraceTimer::timeOf(std::uint64_t k) {
  while (k_ < k) {
    ++k_;
    nanoseconds_ += frameWholeNanoseconds;
    remainder_ += frameRemainder;
    if (remainder_ >= frameDenominator) {
      remainder_ -= frameDenominator;
      ++nanoseconds_;
    }
  }
  return start_ + std::chrono::nanoseconds(nanoseconds_);
}

std::uint64_t RetraceTimer::firstAfter(Clock::time_point now) {
  std::uint64_t k = k_;
  while (timeOf(k) <= now) ++k;
  return k;
}

void RetraceClock::pace() {
  if (paced_) return;
  paced_ = true;
  timer_ = RetraceTimer(RetraceTimer::Clock::now());
  line_ = 0;
}

RetraceTimer::Clock::time_point RetraceClock::frameTime() {
  return paced_ ? timer_.timeOf(frame()) : RetraceTimer::Clock::time_point{};
}

void RetraceClock::waitForNextRetrace() {
  std::uint64_t k = frame() + 1;
  // A program later than its retrace misses it, and waits for the next one to come
  // (unless the screen keeps the count, see screenCountsRetraces).
  if (paced_ && !screenCountsRetraces()) {
    const std::uint64_t due = timer_.firstAfter(RetraceTimer::Clock::now());
    if (due > k) k = due;
  }
  line_ = k * linesPerFrame;
  arriveAt(k);
}

bool RetraceClock::readRetraceStatus() {
  const bool status = inRetrace();
  ++line_;
  if (line_ % linesPerFrame == 0) arriveAt(frame());
  return status;
}

void RetraceClock::arriveAt(std::uint64_t k) {
  if (!paced_) return;
  waitForScreenTime(k, timer_.timeOf(k));
}
