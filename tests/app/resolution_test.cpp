// QUORVANE_RESOLUTION on the program itself: each size's capture is that size's golden frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/png_image.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

// The FNV-1a checksum of the golden frames, over the RGB565 pixels the capture expanded
// (the expansion copies each field's top bits, so shifting them back restores the pixel).
std::uint64_t checksumOfCapture(const PngImage& image) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint32_t rgb : image.pixels) {
    const unsigned pixel =
        ((rgb >> 19 & 0x1Fu) << 11) | ((rgb >> 10 & 0x3Fu) << 5) | (rgb >> 3 & 0x1Fu);
    for (const unsigned byte : {pixel & 0xFFu, pixel >> 8}) hash = (hash ^ byte) * 0x100000001b3u;
  }
  return hash;
}

struct SizeRun {
  const char* resolution;
  int width, height;
  std::uint64_t frame900;  // the golden checksum of play frame 900 at that size
  const char* threads;     // QUORVANE_THREADS
};

class ResolutionRun : public ::testing::TestWithParam<SizeRun> {};

// Frame 900 played headless and captured: the page, the mode, scan-out and the PNG all
// at the size asked for, pixel for pixel the size's own golden frame.
TEST_P(ResolutionRun, CapturesTheSizesGoldenFrame) {
  const SizeRun& c = GetParam();
  const TemporaryFolder run;
  const RunResult r = runProgram({QUORVANE_EXE}, QUORVANE_SOURCE_DIR, "",
                                 {{"QUORVANE_RESOLUTION", c.resolution},
                                  {"QUORVANE_THREADS", c.threads},
                                  {"QUORVANE_DISPLAY", "none"},
                                  {"QUORVANE_FRAMES", "900-900"},
                                  {"QUORVANE_CAPTURE", (run / "frames").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "DOS MEM: 9f00:0000\n");
  const auto image = readPng((run / "frames" / "frame-00000.png").string());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
  EXPECT_EQ(checksumOfCapture(*image), c.frame900) << c.resolution;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResolutionRun,
                         ::testing::Values(SizeRun{"1x", 320, 200, 0x79bfd32d28e51e8du, "1"},
                                           SizeRun{"1x", 320, 200, 0x79bfd32d28e51e8du,
                                                   "8"},  // 1x: one thread
                                           SizeRun{"2x", 640, 400, 0x7668a1197ddc8084u, "1"},
                                           SizeRun{"4x", 1280, 800, 0x11e12fcfe717ffe7u, "3"},
                                           SizeRun{"8x", 2560, 1600, 0xd5f0e02132bf4bdcu, "1"},
                                           SizeRun{"8x", 2560, 1600, 0xd5f0e02132bf4bdcu, "8"}),
                         [](const ::testing::TestParamInfo<SizeRun>& info) {
                           return "At" + std::string(info.param.resolution) + "On" +
                                  info.param.threads + "Threads";
                         });
}  // namespace
