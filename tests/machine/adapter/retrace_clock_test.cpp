// The retrace clock: exact real times, the port's retrace bit, waits paced and unpaced.
#include "machine/adapter/retrace_clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
using namespace std::chrono;

TEST(RetraceTimer, KeepsExactTimeOverLongRuns) {
  const RetraceTimer::Clock::time_point start{};
  RetraceTimer timer(start);
  EXPECT_EQ(timer.timeOf(1) - start, nanoseconds(14'268'123)) << "1796/125875 s, less its fraction";
  EXPECT_EQ(timer.timeOf(125'875) - start, seconds(1796)) << "no drift after 125875 frames";
  EXPECT_EQ(timer.timeOf(2 * 125'875) - start, seconds(2 * 1796));
  RetraceTimer fresh(start);
  EXPECT_EQ(fresh.firstAfter(start + milliseconds(50)), 4u)
      << "50 ms in, retrace 4 comes next (at 57 ms)";
}

// Unpaced, each port read is one scan line: two of every 449 show the retrace.
TEST(RetraceClock, PortShowsTheRetraceForTwoOfEvery449ScanLines) {
  RetraceClock clock;
  int inRetrace = 0;
  for (int line = 0; line < 3 * 449; ++line) inRetrace += clock.readRetraceStatus();
  EXPECT_EQ(inRetrace, 6);
  EXPECT_EQ(clock.frame(), 3u);
  EXPECT_TRUE(clock.readRetraceStatus()) << "a frame begins with its retrace";
  clock.waitForNextRetrace();
  EXPECT_EQ(clock.frame(), 4u);
  EXPECT_TRUE(clock.inRetrace());
}

// Paced, a wait sleeps until the retrace's real time, and a retrace already past is
// not waited for again: the clock skips to the next one to come.
TEST(RetraceClock, PacedWaitsSleepUntilTheNextRetraceToCome) {
  RetraceClock clock;
  const auto before = steady_clock::now();
  clock.pace();
  clock.waitForNextRetrace();
  EXPECT_GE(steady_clock::now() - before, nanoseconds(14'268'123));
  EXPECT_EQ(clock.frame(), 1u);
  std::this_thread::sleep_for(milliseconds(50));
  clock.waitForNextRetrace();
  EXPECT_GE(clock.frame(), 5u) << "four retraces passed while the program was busy";
}
}  // namespace
