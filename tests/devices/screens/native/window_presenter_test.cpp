// The window's presenter, with no window system: the order in which it takes pictures,
// hands events over and draws, however late its thread gets to run.
#include "devices/screens/native/window_presenter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
// A picture told apart by its width alone.
Picture numbered(int n) { return Picture{n, 1, {static_cast<std::uint32_t>(n)}}; }

// Records what the presenter did, in order: "shot N" where an F12 queued since the last
// round shot the picture on screen, "present N after M" (+ " new") for each drawing.
class RecordingWindow final : public PresenterWindow {
 public:
  void waitForEvent(int) override {}
  bool handleEvents(const Picture& shown) override {
    for (; keys > 0; --keys) {
      if (!shown.pixels.empty()) log += "shot " + std::to_string(shown.width) + "; ";
    }
    return false;
  }
  void showTitle(const std::string& title, bool changed) override {
    if (changed && title != "quorvane") log += "title " + title + "; ";  // not the first
  }
  void present(const Picture& shown, const Picture& before, bool newPicture, bool) override {
    log += "present " + std::to_string(shown.width) + " after " + std::to_string(before.width) +
           (newPicture ? " new" : "") + "; ";
  }
  void wake() override {}

  int keys = 0;  // F12s queued
  std::string log;
};

struct OrderCase {
  const char* name;
  // What happens, in order: "p N" the program posts picture N, "k" an F12 is queued, "t X"
  // the program sets title X, "r" the presenter runs one round.
  std::vector<std::string> steps;
  std::string log;
};

std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.name; }

class PresenterOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(PresenterOrder, TakesTheNewestPictureBeforeTheEventsThatCameWithIt) {
  const OrderCase& c = GetParam();
  RecordingWindow window;
  WindowPresenter presenter;
  presenter.start(window);
  for (const std::string& step : c.steps) {
    if (step[0] == 'p') {
      presenter.post(numbered(std::stoi(step.substr(2))));
    } else if (step[0] == 'k') {
      ++window.keys;
    } else if (step[0] == 't') {
      presenter.setTitle(step.substr(2));
    } else {
      ASSERT_TRUE(presenter.round());
    }
  }
  EXPECT_EQ(window.log, c.log);
}

const OrderCase orderCases[] = {
    // A busy machine: the presenter's thread runs first after four pictures and the key.
    {"KeyAfterPicturesTheThreadHasNotSeen",
     {"p 1", "p 2", "p 3", "p 4", "k", "r"},
     "shot 4; present 4 after 0 new; "},
    {"KeyWithThePictureAfterTheOneShown",
     {"p 1", "r", "p 2", "k", "r"},
     "present 1 after 0 new; shot 2; present 2 after 1 new; "},
    {"KeyWithNoNewPictureShootsTheOneShown",
     {"p 1", "p 2", "r", "k", "t demo", "r"},
     "present 2 after 0 new; shot 2; title demo; "},
    {"KeyBeforeAnyPictureShootsNothing",
     {"k", "r", "p 1", "r"},
     "present 0 after 0; present 1 after 0 new; "},
    {"EachPictureBecomesTheOneBefore",
     {"p 1", "r", "p 2", "r", "p 3", "r"},
     "present 1 after 0 new; present 2 after 1 new; present 3 after 2 new; "},
};

INSTANTIATE_TEST_SUITE_P(Rounds, PresenterOrder, testing::ValuesIn(orderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PresenterOrder, EndsAtQuitBeforeHandlingAnything) {
  RecordingWindow window;
  WindowPresenter presenter;
  presenter.start(window);
  presenter.post(numbered(1));
  window.keys = 1;
  presenter.quit();
  EXPECT_FALSE(presenter.round());
  EXPECT_EQ(window.log, "");
  presenter.start(window);
  EXPECT_TRUE(presenter.round()) << "a new start undoes the quit";
}
}  // namespace
