// Screenshots: the first free name, never over a file or through a link, and a folder
// that cannot be written said on standard error by the window's F12.
#include "devices/capture/native/screenshot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "display/vesa.h"
#include "machine/console.h"
#include "support/display_fixture.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/virtual_display.h"

namespace {
namespace fs = std::filesystem;

Picture smallPicture() { return Picture{4, 2, {1, 2, 3, 4, 5, 6, 7, 8}}; }

TEST(ScreenshotFile, TakesTheFirstFreeNameAndNeverWritesThroughALink) {
  const TemporaryFolder folder;
  folder.write("quorvane-0000.png", "kept");
  folder.write("target", "kept");
  fs::create_symlink(folder / "target", folder / "quorvane-0001.png");
  const RunResult run = runInChild([&] {
    if (chdir(folder.path().c_str()) != 0) std::exit(20);
    int next = 0;
    std::string name, why;
    const bool ok = writeScreenshot(smallPicture(), StillSize{}, next, name, why);
    std::printf("%d %s %d", ok, name.c_str(), next);
  });
  EXPECT_EQ(run.out, "1 quorvane-0002.png 3");
  EXPECT_EQ(readWholeFile(folder / "quorvane-0000.png"), "kept");
  EXPECT_EQ(readWholeFile(folder / "target"), "kept");
  const auto shot = readPng((folder / "quorvane-0002.png").string());
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->pixels == smallPicture().pixels);
}

// The current folder removed under the run: no file can be made in it, even by root.
TEST(ScreenshotFile, F12InAFolderThatCannotBeWrittenSaysSo) {
  const VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << display.why();
  const TemporaryFolder base;
  const fs::path gone = base / "gone";
  fs::create_directory(gone);
  const RunResult run = runInChild([&] {
    setenv("DISPLAY", display.name().c_str(), 1);
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) std::exit(20);
    MachineSettings settings = headlessSettings();
    settings.screen = ScreenChoice::window;
    settings.injectedKeys = "2:F12;4:Escape";
    freshDisplay(settings);
    setMode320x200x64k();
    for (int frame = 0; frame < 2000; ++frame) {
      flipPage200();
      if (kbhit() && getch() == 0x1b) break;
    }
    biosSetVideoMode(3);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "DOS MEM: 9f00:0000\nquorvane: cannot write screenshot quorvane-0000.png: No such "
            "file or directory\n");
}
}  // namespace
