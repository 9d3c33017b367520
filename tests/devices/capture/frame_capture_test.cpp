// Frame capture: each page a flip shows becomes the next PNG file, in order, bit-replicated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/adapter/scan_out.h"
#include "machine/console.h"
#include "state/back_buffer.h"
#include "support/display_fixture.h"
#include "support/png_image.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

// Distinct on every page, with fields that test the replication of each channel.
RGB565 pagePixel(int page, int i) {
  return static_cast<RGB565>((i * 2654435761u >> 16) ^ (page * 0x4A5Bu));
}

TEST(FrameCapture, WritesEachShownPageInOrder) {
  const TemporaryFolder base;
  const fs::path folder = base / "made" / "on demand";
  MachineSettings settings = headlessSettings();
  settings.captureFolder = folder.string();
  freshDisplay(settings);
  setMode320x200x64k();
  for (int page = 0; page < 3; ++page) {
    auto* pixels = reinterpret_cast<RGB565*>(pageRing.pages[page]);
    for (int i = 0; i < 64000; ++i) pixels[i] = pagePixel(page, i);
  }
  // Pages 0, 1, 2, then 0 again.
  for (int flip = 0; flip < 4; ++flip) flipPage200();
  biosSetVideoMode(3);  // every frame is on disk once text mode is back

  for (int frame = 0; frame < 4; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    const auto image = readPng((folder / name).string());
    ASSERT_TRUE(image) << name;
    ASSERT_EQ(image->width, 320);
    ASSERT_EQ(image->height, 200);
    // The pixel aspect of the F12 screenshots, so the frames show at 4:3.
    EXPECT_TRUE(image->hasPhys);
    EXPECT_EQ(image->physX, 6u);
    EXPECT_EQ(image->physY, 5u);
    int wrong = 0;
    for (int i = 0; i < 64000; ++i)
      wrong += image->pixels[i] != expandRgb565(pagePixel(frame % 3, i));
    EXPECT_EQ(wrong, 0) << name;
  }
  EXPECT_FALSE(fs::exists(folder / "frame-00004.png"));
  resetEmulatedMachine(headlessSettings());
}

// A folder where an earlier, longer run left frames, a planted link at a frame's name
// and a stale temporary file: the old frames go, the link is replaced (its target is
// never written), and files of other names are left alone.
TEST(FrameCapture, OwnsOnlyItsFrameNamesAndNeverWritesThroughALink) {
  const TemporaryFolder base;
  const fs::path folder = base / "frames";
  base.write("target", "not a frame");
  base.write("frames/frame-00009.png", "an earlier run's frame");
  base.write("frames/frame-123456.png", "an earlier run's frame");
  base.write("frames/frame-00001.png.part", "half a frame");
  base.write("frames/frame-1.png", "not of the pattern");
  base.write("frames/frame-00002.png.txt", "not of the pattern");
  base.write("frames/notes.txt", "kept");
  fs::create_directory(folder / "frame-00005.png");
  fs::create_symlink(base / "target", folder / "frame-00000.png");
  MachineSettings settings = headlessSettings();
  settings.captureFolder = folder.string();
  freshDisplay(settings);
  setMode320x200x64k();
  flipPage200();
  flipPage200();
  biosSetVideoMode(3);
  resetEmulatedMachine(headlessSettings());

  EXPECT_EQ(readWholeFile(base / "target"), "not a frame");
  EXPECT_FALSE(fs::is_symlink(folder / "frame-00000.png"));
  EXPECT_TRUE(readPng((folder / "frame-00000.png").string()));
  EXPECT_TRUE(readPng((folder / "frame-00001.png").string()));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"frame-00000.png", "frame-00001.png", "frame-00002.png.txt",
                                      "frame-00005.png", "frame-1.png", "notes.txt"}));
}

TEST(FrameCapture, AFolderThatCannotBeMadeEndsTheRunBeforeAnyFrame) {
  const TemporaryFolder base;
  base.write("plain file", "not a folder");
  const fs::path folder = base / "plain file" / "frames";
  MachineSettings settings = headlessSettings();
  settings.captureFolder = folder.string();
  const RunResult run = runInChild([&] {
    freshDisplay(settings);
    setMode320x200x64k();
    flipPage200();
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err.rfind(
          "DOS MEM: 9f00:0000\nquorvane: cannot write frames to " + folder.string() + ": ", 0),
      0u)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2);
}

TEST(ScanOut, EachPixelFormatBecomesEightBitRgb) {
  EXPECT_EQ(expandRgb565(0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(expandRgb565(0xF800), 0xFF0000u);
  EXPECT_EQ(expandRgb565(0x07E0), 0x00FF00u);
  EXPECT_EQ(expandRgb565(0x001F), 0x0000FFu);
  EXPECT_EQ(expandRgb565(0x0821), 0x080408u) << "the lowest step of each field";
  EXPECT_EQ(expandRgb565(0x8410), 0x848284u) << "the top bits repeat into the low bits";

  VgaDac dac;
  dac.registers[7] = {63, 32, 1};
  const std::uint16_t words[4] = {0x0700, 0x0000, 0xABCD, 0x00EF};  // bytes 00 07 00 00 CD AB EF 00
  struct Case {
    std::uint16_t mode;
    std::uint32_t start;
    std::uint32_t first;
  };
  for (const Case c :
       {Case{0x101, 1, 0xFF8204}, Case{0x10F, 4, 0xEFABCD}, Case{0x111, 4, expandRgb565(0xABCD)}}) {
    const VideoMode& mode = *findVideoMode(c.mode);
    std::vector<std::uint16_t> memory(mode.pageBytes() / 2 + 4, 0);
    std::copy(words, words + 4, memory.begin());
    Picture picture;
    scanOut(mode, memory, c.start, dac, picture);
    EXPECT_EQ(picture.width, mode.width);
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(mode.width * mode.height));
    EXPECT_EQ(picture.pixels[0], c.first) << std::hex << c.mode;
  }
}
}  // namespace
