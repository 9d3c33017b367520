// The window's pacing, simulated: the program's pictures on the content clock (with its
// thread waking a little late, as it does), refreshes of displays at 60 to 165 Hz and of a
// variable one, and what each refresh shows over a minute.
#include "devices/screens/native/refresh_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "machine/adapter/retrace_clock.h"

namespace {
using Clock = RefreshPacer::Clock;
using std::chrono::nanoseconds;

// A small deterministic generator for the wake-ups and the variable refresh.
struct Random {
  std::uint64_t state;
  std::uint32_t next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // From low to high nanoseconds.
  nanoseconds between(std::int64_t low, std::int64_t high) {
    return nanoseconds(low +
                       static_cast<std::int64_t>(next() % static_cast<std::uint32_t>(high - low)));
  }
};

struct Display {
  const char* name;
  double hertz;  // 0: a variable refresh, from 48 to 144 Hz
};

std::ostream& operator<<(std::ostream& out, const Display& d) { return out << d.name; }

// What a minute of refreshes showed: the frame of each refresh.
std::vector<std::uint64_t> simulate(const Display& display) {
  const Clock::time_point start{std::chrono::hours(1)};
  RetraceTimer program(start);  // the program's own clock: retrace k is picture k's time
  Random random{0x5eed};
  // The program's thread posts picture k a little after its retrace: 20-300 us, and one
  // wake in seven 1.5 ms late.
  std::vector<Clock::time_point> due, posted;
  for (std::uint64_t k = 0; due.empty() || due.back() < start + std::chrono::seconds(61); ++k) {
    due.push_back(program.timeOf(k));
    posted.push_back(due.back() +
                     (k % 7 == 3 ? nanoseconds(1'500'000) : random.between(20'000, 300'000)));
  }
  RefreshPacer pacer;
  std::size_t arrived = 0;  // pictures posted so far
  const auto deliverBy = [&](Clock::time_point t) {
    while (arrived < posted.size() && posted[arrived] <= t) pacer.arrived(due[arrived++]);
  };
  std::vector<std::uint64_t> shown;
  // From a first refresh at any phase to one a minute later (a variable display's last
  // interval shortened to meet it).
  const Clock::time_point first = start + nanoseconds(3'100'000),
                          last = first + std::chrono::seconds(60);
  for (Clock::time_point refresh = first;;) {
    deliverBy(refresh);
    if (const auto until = pacer.waitAt(refresh)) deliverBy(*until);
    shown.push_back(arrived == 0 ? 0 : arrived - 1);  // the newest picture
    if (refresh >= last) break;
    refresh += display.hertz > 0
                   ? nanoseconds(static_cast<std::int64_t>(std::llround(1e9 / display.hertz)))
                   : random.between(1'000'000'000 / 144, 1'000'000'000 / 48);
    refresh = std::min(refresh, last);
  }
  return shown;
}

class RefreshPacing : public testing::TestWithParam<Display> {};

// Over the minute the picture advances 4,205 frames (60 s x 70.086), give or take one,
// never going back.
TEST_P(RefreshPacing, TheDemoKeepsTheContentClock) {
  const std::vector<std::uint64_t> shown = simulate(GetParam());
  ASSERT_FALSE(shown.empty());
  const auto advanced = static_cast<std::int64_t>(shown.back() - shown.front());
  EXPECT_LE(std::abs(advanced - 4205), 1) << advanced;
  for (std::size_t i = 1; i < shown.size(); ++i) ASSERT_GE(shown[i], shown[i - 1]) << i;
}

// How many refreshes showed each frame, leaving out the first and the last frame shown.
std::vector<int> timesShown(const std::vector<std::uint64_t>& shown) {
  std::vector<int> times(shown.back() - shown.front() + 1, 0);
  for (const std::uint64_t frame : shown) ++times[frame - shown.front()];
  return std::vector<int>(times.begin() + 1, times.end() - 1);
}

// At 75 Hz and more every frame is shown, floor(r / 70.086) or ceil(r / 70.086) times.
TEST_P(RefreshPacing, EachFrameIsShownAsOftenAsTheRateAllows) {
  const Display display = GetParam();
  if (display.hertz < 70.086) GTEST_SKIP() << "fewer refreshes than frames";
  const double perFrame = display.hertz / 70.086;
  const std::vector<int> times = timesShown(simulate(display));
  for (std::size_t k = 0; k < times.size(); ++k) {
    ASSERT_GE(times[k], static_cast<int>(std::floor(perFrame))) << "frame " << k + 1;
    ASSERT_LE(times[k], static_cast<int>(std::ceil(perFrame))) << "frame " << k + 1;
  }
}

// At 60 Hz ten frames a second go unshown, spread evenly: one in every 6 or 7, never two
// in a row, and every other frame shown once.
TEST(RefreshPacing, AtSixtyHertzTheFramesNotShownAreSpreadEvenly) {
  const std::vector<int> times = timesShown(simulate(Display{"60 Hz", 60}));
  std::vector<std::size_t> dropped;
  for (std::size_t k = 0; k < times.size(); ++k) {
    ASSERT_LE(times[k], 1) << "frame " << k + 1;
    if (times[k] == 0) dropped.push_back(k);
  }
  EXPECT_NEAR(static_cast<double>(dropped.size()), 60 * (70.086 - 60), 2);
  for (std::size_t i = 1; i < dropped.size(); ++i) {
    const std::size_t gap = dropped[i] - dropped[i - 1];
    ASSERT_TRUE(gap == 6 || gap == 7)
        << "frames " << dropped[i - 1] + 1 << " and " << dropped[i] + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, RefreshPacing,
                         testing::Values(Display{"60Hz", 60}, Display{"75Hz", 75},
                                         Display{"120Hz", 120}, Display{"144Hz", 144},
                                         Display{"165Hz", 165}, Display{"Variable", 0}),
                         [](const testing::TestParamInfo<Display>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
