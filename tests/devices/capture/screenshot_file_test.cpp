// Screenshots: the first free name, never over a file or through a link, and a folder
// that cannot be written said on standard error by the window's F12.
#include "devices/capture/native/screenshot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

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

// At a still size, the screenshot is the picture in whole blocks, 4:3 in square pixels:
// each block one colour, and sampled back it is the picture on screen.
TEST(ScreenshotFile, AtAStillSizeEachPixelIsABlock) {
  const TemporaryFolder folder;
  Picture picture{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (std::size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u >> 8) & 0xFFFFFF;
  const RunResult run = runInChild([&] {
    if (chdir(folder.path().c_str()) != 0) std::exit(20);
    int next = 0;
    std::string name, why;
    std::printf("%d", writeScreenshot(picture, StillSize{1600, 1200}, next, name, why) ? 1 : 0);
  });
  EXPECT_EQ(run.out, "1") << run.err;
  const auto shot = readPng((folder / "quorvane-0000.png").string());
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width, 1600);
  ASSERT_EQ(shot->height, 1200);
  EXPECT_TRUE(!shot->hasPhys || shot->physX == shot->physY) << "square pixels";
  long off = 0;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      off += shot->pixels[static_cast<std::size_t>(y * 1600 + x)] !=
             picture.pixels[static_cast<std::size_t>((y / 6) * 320 + x / 5)];
    }
  }
  EXPECT_EQ(off, 0);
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
