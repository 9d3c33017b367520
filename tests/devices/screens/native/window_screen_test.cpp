// The window screen: key translation, and a real window on a virtual X display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "devices/keyboard/native/window_keys.h"
#include "machine/adapter/scan_out.h"
#include "machine/console.h"
#include "state/back_buffer.h"
#include "support/display_fixture.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/virtual_display.h"
#include "support/window_titles.h"

namespace {
TEST(WindowKeys, KeyPressesGiveConsoleCodes) {
  struct Case {
    SDL_Scancode key;
    Uint16 modifiers;
    std::string codes;
    bool swallowsText;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0, "\x1b", false},
      {SDL_SCANCODE_RETURN, 0, "\r", false},
      {SDL_SCANCODE_BACKSPACE, 0, "\b", false},
      {SDL_SCANCODE_UP, 0, std::string("\0\x48", 2), false},
      {SDL_SCANCODE_F1, 0, std::string("\0\x3b", 2), false},
      {SDL_SCANCODE_F10, 0, std::string("\0\x44", 2), false},
      {SDL_SCANCODE_F11, 0, std::string("\0\x85", 2), false},
      {SDL_SCANCODE_PAGEDOWN, KMOD_SHIFT, std::string("\0\x51", 2), false},
      {SDL_SCANCODE_D, KMOD_LALT, std::string("\0\x20", 2), true},  // Alt+D: scan code 20h
      {SDL_SCANCODE_1, KMOD_LALT, std::string("\0\x78", 2), true},
      {SDL_SCANCODE_A, KMOD_LCTRL, "\x01", true},
      {SDL_SCANCODE_W, 0, "", false},          // its character arrives as text
      {SDL_SCANCODE_W, KMOD_RALT, "", false},  // AltGr types a character of its own
      {SDL_SCANCODE_LSHIFT, 0, "", false},
  };
  for (const Case& c : cases) {
    const WindowKeyCodes got = keyDownCodes(c.key, c.modifiers);
    EXPECT_EQ(got.codes, c.codes) << SDL_GetScancodeName(c.key) << " with modifiers "
                                  << c.modifiers;
    EXPECT_EQ(got.swallowsText, c.swallowsText) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(textInputCodes("w W\xc3\xa9!"), "w W!")
      << "only printable ASCII is a console character";
}

TEST(WindowKeys, InjectedKeysParseIntoGroups) {
  std::string error;
  const auto keys = parseInjectedKeys("3:F12,d;10:Escape", error);
  ASSERT_TRUE(keys) << error;
  ASSERT_EQ(keys->size(), 3u);
  EXPECT_EQ((*keys)[0].afterPictures, 3);
  EXPECT_EQ((*keys)[1].name, "d");
  EXPECT_EQ((*keys)[2].afterPictures, 10);
  for (const char* bad : {"F12", "x:F12", "3:NoSuchKey", ":Escape"}) {
    EXPECT_FALSE(parseInjectedKeys(bad, error)) << bad;
  }
}

// A pattern that tells the pages apart from a scaled or shifted copy.
RGB565 patternPixel(int x, int y) { return static_cast<RGB565>(((x * 7) ^ (y * 131)) & 0xFFFF); }

// A window opens on the virtual display; keys typed into it (injected as SDL events)
// reach getch, F12 writes a screenshot, Escape and closing the window arrive as 1Bh.
TEST(WindowScreen, ShowsFramesTakesKeysAndWritesScreenshots) {
  const VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << display.why();
  const TemporaryFolder screenshots;
  const std::filesystem::path& folder = screenshots.path();

  const RunResult run = runInChild([&] {
    setenv("DISPLAY", display.name().c_str(), 1);
    if (chdir(folder.c_str()) != 0) std::exit(20);
    MachineSettings settings = headlessSettings();
    settings.screen = ScreenChoice::window;
    settings.injectedKeys = "2:d;4:F12;6:Escape;8:Close";
    freshDisplay(settings);
    setMode320x200x64k();
    for (int page = 0; page < 3; ++page) {
      auto* pixels = reinterpret_cast<RGB565*>(pageRing.pages[page]);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = patternPixel(x, y);
      }
    }
    std::string keys;
    for (int frame = 0; frame < 2000 && std::count(keys.begin(), keys.end(), '\x1b') < 2; ++frame) {
      flipPage200();
      while (kbhit()) keys += static_cast<char>(getch());
    }
    biosSetVideoMode(3);
    std::printf("%s", keys.c_str());
  });

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "DOS MEM: 9f00:0000\n") << "the window opened without falling back";
  EXPECT_EQ(run.out, "d\x1b\x1b")
      << "F12 is the screenshot key, not a key for the program; closing is Escape";
  const auto shot = readPng((folder / "quorvane-0000.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 320);
  EXPECT_EQ(shot->height, 200);
  EXPECT_TRUE(shot->hasPhys);
  EXPECT_EQ(shot->physX, 6u) << "pixels 1.2 times taller than wide";
  EXPECT_EQ(shot->physY, 5u);
  bool same = true;
  for (int y = 0; y < 200 && same; ++y) {
    for (int x = 0; x < 320 && same; ++x)
      same = shot->pixels[y * 320 + x] == expandRgb565(patternPixel(x, y));
  }
  EXPECT_TRUE(same) << "the screenshot holds the page on screen";
}
}  // namespace

namespace {
// No X server behind DISPLAY, the screen left to the program: one line says why, and the
// run goes on without a screen (standard output is a pipe here, not a terminal).
TEST(WindowScreen, FallsBackWithOneLineWhenNoWindowOpens) {
  const RunResult run = runInChild([] {
    setenv("DISPLAY", ":31999", 1);
    unsetenv("WAYLAND_DISPLAY");
    MachineSettings settings = headlessSettings();
    settings.screen = ScreenChoice::automatic;
    freshDisplay(settings);
    setMode320x200x64k();
    for (int i = 0; i < 3; ++i) flipPage200();
    std::printf("%d", machine().adapter.clock.paced() ? 1 : 0);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0") << "no screen, so retraces do not wait";
  const std::string line = "quorvane: no window (SDL: ";
  ASSERT_NE(run.err.find(line), std::string::npos) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - std::string("), using no screen\n").size()),
            "), using no screen\n");
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
}
}  // namespace

namespace {
namespace fs = std::filesystem;

// A folder with the shipped data set and path, for the program's own window.
struct ShippedRun {
  TemporaryFolder folder;
  ShippedRun() {
    copyShippedDataSet(folder.path());
    fs::copy_file(shippedDataPath("quorvane.spl"), folder / "data/quorvane.spl");
  }
};

std::size_t filesIn(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

// Pause holds the program at the flip of the picture on screen, and says so with the
// frame's number; Right lets one frame through; F12 says what it wrote; Pause goes on.
// The titles are read from the display's events, and the keys the window is sent there
// are answered by the next title, so nothing waits on time.
TEST(WindowScreen, PauseHoldsAtTheFlipRightStepsAndPauseGoesOn) {
  const VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << display.why();
  WindowTitles titles(display.name());
  ASSERT_TRUE(titles.available());
  const ShippedRun shipped;
  RunResult run;
  std::thread program([&] {
    run = runProgram({QUORVANE_EXE}, shipped.folder.path().string(), "",
                     {{"DISPLAY", display.name()},
                      {"QUORVANE_DISPLAY", "window"},
                      {"QUORVANE_FRAMES", "100-109"},
                      {"QUORVANE_CAPTURE", (shipped.folder / "frames").string()},
                      {"QUORVANE_INJECT_KEYS", "3:Pause;3:Right;4:F12"}});
  });
  const auto contains = [](const std::string& part) {
    return [part](const std::string& title) { return title.find(part) != std::string::npos; };
  };
  const auto held = titles.waitFor([](const std::string& title) {
    return title.find("paused") != std::string::npos && title.find("written") != std::string::npos;
  });
  EXPECT_TRUE(held) << "seen: " << ::testing::PrintToString(titles.seen());
  if (held) {
    EXPECT_EQ(*held,
              "quorvane - play - paused at frame 103 (Right: next frame, Pause: go on) - "
              "screenshot quorvane-0000.png written");
    EXPECT_EQ(filesIn(shipped.folder / "frames"), 4u) << "held at the fourth picture";
    titles.pressKey("Right");
    EXPECT_TRUE(titles.waitFor(contains("paused at frame 104")))
        << ::testing::PrintToString(titles.seen());
    titles.pressKey("Pause");
    EXPECT_TRUE(titles.waitFor([](const std::string& t) {
      return t.find("paused") == std::string::npos && t.find("frame 104") == std::string::npos;
    })) << ::testing::PrintToString(titles.seen());
  }
  if (!held) titles.closeWindow();
  program.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "DOS MEM: 9f00:0000\n");
  EXPECT_EQ(filesIn(shipped.folder / "frames"), 10u) << "the whole range, once play went on";
  const auto shot = readPng((shipped.folder / "quorvane-0000.png").string());
  const auto frame = readPng((shipped.folder / "frames/frame-00003.png").string());
  ASSERT_TRUE(shot && frame);
  EXPECT_EQ(shot->pixels, frame->pixels) << "F12 wrote the picture held on screen";
}
}  // namespace

namespace {
// Record mode's title says where the face went once none of it is in the picture, and
// that an upper-case letter does nothing; Home, typed into the window, brings the camera
// back to its start pose and the title to the pose alone.
TEST(WindowScreen, RecordTitleSaysWhereTheFaceWentAndHomeBringsItBack) {
  const VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << display.why();
  WindowTitles titles(display.name());
  ASSERT_TRUE(titles.available());
  const ShippedRun shipped;
  RunResult run;
  std::thread program([&] {
    run = runProgram({QUORVANE_EXE, "rec"}, shipped.folder.path().string(), "",
                     {{"DISPLAY", display.name()},
                      {"QUORVANE_DISPLAY", "window"},
                      {"QUORVANE_INJECT_KEYS", "2:a,a,a,a,a,a,a,a,a,a,a,a,W"}});
  });
  const auto lost = titles.waitFor([](const std::string& title) {
    return title.find("x -6 ") != std::string::npos &&
           title.find(" - upper case does nothing (Caps Lock?)") != std::string::npos;
  });
  EXPECT_TRUE(lost) << ::testing::PrintToString(titles.seen());
  if (lost) {
    EXPECT_NE(lost->find(" - keys 0 - face to the right - upper case"), std::string::npos) << *lost;
    titles.pressKey("Home");
    EXPECT_TRUE(titles.waitFor([](const std::string& title) {
      return title == "quorvane - record - x 0 y -2 z -2.5 roll 0.1 pitch 0.65 yaw 0 - keys 0";
    })) << ::testing::PrintToString(titles.seen());
  }
  titles.closeWindow();
  program.join();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "DOS MEM: 9f00:0000\n") << "no key kept, nothing saved";
}
}  // namespace
