// Golden frames: play and record frames of the shipped data, pixel for pixel.
//
// Every frame's checksum is committed, and a few whole frames as PNG files; a
// mismatch writes the actual frame and a diff image into golden-failures/.
// QUORVANE_UPDATE_GOLDEN=1 prints the current checksums and rewrites the PNGs
// (only after the change of picture has been explained).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/spline_reader.h"
#include "display/vesa.h"
#include "effects/bump_maps.h"
#include "state/back_buffer.h"
#include "state/screen_size.h"
#include "support/display_fixture.h"
#include "support/golden_image.h"

namespace {
namespace fs = std::filesystem;

std::uint64_t frameChecksum(const RGB565* page) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the pixels, low byte first
  for (int i = 0; i < screenSize.pixels(); ++i) {
    for (unsigned byte : {page[i] & 0xFFu, unsigned(page[i]) >> 8}) {
      hash = (hash ^ byte) * 0x100000001b3u;
    }
  }
  return hash;
}

// The test's own folder, taken before the scene moves into the source tree.
const fs::path testFolder = fs::current_path();

bool updating() {
  const char* update = std::getenv("QUORVANE_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Compares one frame with its committed PNG; writes actual and diff on a mismatch.
void expectFrameMatchesImage(const RGB565* page, const std::string& name) {
  const fs::path golden = fs::path(QUORVANE_SOURCE_DIR) / "tests/golden" / (name + ".png");
  const std::string flatName = fs::path(name).filename().string();
  const RgbImage actual = rgbFromRgb565(page, screenSize.width, screenSize.height);
  if (updating()) {
    ASSERT_TRUE(writeRgbPng(golden, actual)) << golden;
    return;
  }
  const std::optional<RgbImage> expected = readRgbPng(golden);
  ASSERT_TRUE(expected.has_value()) << "missing golden image " << golden;
  if (expected->rgb == actual.rgb) return;
  const fs::path failures = testFolder / "golden-failures";
  fs::create_directories(failures);
  const std::string failed =
      name == flatName ? name : fs::path(name).parent_path().string() + "-" + flatName;
  writeRgbPng(failures / (failed + "-actual.png"), actual);
  writeRgbPng(failures / (failed + "-diff.png"), diffImage(*expected, actual));
  ADD_FAILURE() << name << " differs from " << golden << "; see " << failures;
}

// The scene built from the shipped data with the headless screen.
class GoldenScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::setenv("QUORVANE_DISPLAY", "none", 1), 0);
    ::unsetenv("QUORVANE_CAPTURE");
    fs::current_path(QUORVANE_SOURCE_DIR);
    bumpFrameIndex = 0;  // as a run starts; tests of the path timing step the animation
    initScene();
  }
  void TearDown() override { shutdownScene(); }
};

struct GoldenFrame {
  int frame;
  std::uint64_t checksum;
};

// Play mode exactly as its loop runs it, without the keyboard.
TEST_F(GoldenScene, PlayModeOnTheShippedPath) {
  std::ifstream spline("data/quorvane.spl");
  ASSERT_TRUE(parseCameraPath(spline, cameraPath).ok);

  const std::vector<GoldenFrame> golden = {
      {0, 0xc962b011cd3133ebu},    {1, 0xeeebf59b54e0fad4u},    {2, 0x6b74f961f483db6au},
      {25, 0x19e5f0290476c223u},   {100, 0xcd0968254ba7a768u},  {275, 0x4bebb46109275f29u},
      {276, 0x93d36b6632b003e6u},  {277, 0xc9490e680558ae4au},  {574, 0x455698d4278fe34cu},
      {575, 0x2d9d6adbb0fd6b0bu},  {900, 0x79bfd32d28e51e8du},  {1200, 0x925f4776c5027b89u},
      {1500, 0xd64b375fba57494bu}, {1724, 0x9e70867750f42d3bu},
  };
  const std::map<int, std::string> images = {
      {0, "play-00000"}, {276, "play-00276"}, {900, "play-00900"}};

  std::vector<std::uint64_t> checksums;
  float t = startPlayPath();
  while (drawNextPlayFrame(t)) {
    checksums.push_back(frameChecksum(backBuffer));
    const int frame = int(checksums.size()) - 1;
    if (auto image = images.find(frame); image != images.end()) {
      expectFrameMatchesImage(backBuffer, image->second);
    }
    flipPage200();
  }

  if (updating()) {
    std::printf("frames: %zu\n", checksums.size());
    for (int frame : {0, 1, 2, 25, 100, 275, 276, 277, 574, 575, 900, 1200, 1500}) {
      if (frame < int(checksums.size())) {
        std::printf("      {%d, 0x%016llxu},\n", frame, (unsigned long long)checksums[frame]);
      }
    }
    std::printf("      {%zu, 0x%016llxu},\n", checksums.size() - 1,
                (unsigned long long)checksums.back());
    return;
  }
  ASSERT_FALSE(golden.empty());
  for (const GoldenFrame& expected : golden) {
    ASSERT_LT(expected.frame, int(checksums.size()));
    EXPECT_EQ(checksums[expected.frame], expected.checksum) << "play frame " << expected.frame;
  }
  EXPECT_EQ(int(checksums.size()), golden.back().frame + 1);
}

// Record mode's frames at the default camera show the start-up slopes of the base relief.
TEST_F(GoldenScene, RecordModeAtTheDefaultCamera) {
  const std::vector<GoldenFrame> golden = {
      {0, 0xa10fb1b192525ec4u},
      {1, 0xa3a48c51a12abaf1u},
      {2, 0xcfefbd3ad20ade19u},
  };
  std::vector<std::uint64_t> checksums;
  for (int frame = 0; frame < 3; ++frame) {
    drawRecordFrame();
    checksums.push_back(frameChecksum(backBuffer));
    if (frame == 0) expectFrameMatchesImage(backBuffer, "record-00000");
    flipPage200();
  }
  if (updating()) {
    for (std::size_t frame = 0; frame < checksums.size(); ++frame) {
      std::printf("      {%zu, 0x%016llxu},\n", frame, (unsigned long long)checksums[frame]);
    }
    return;
  }
  ASSERT_EQ(golden.size(), checksums.size());
  for (const GoldenFrame& expected : golden) {
    EXPECT_EQ(checksums[expected.frame], expected.checksum) << "record frame " << expected.frame;
  }
}

// The scene at a larger resolution, on a machine that offers its mode, as
// QUORVANE_RESOLUTION sets them up.
struct SizeCase {
  int scale;
  std::vector<GoldenFrame> golden;
  std::map<int, std::string> images;
};

// Each size drawn on 1 to 8 threads: the bands give every size the same frames.
class GoldenSizes : public ::testing::TestWithParam<std::tuple<SizeCase, int>> {
 protected:
  void SetUp() override {
    ::unsetenv("QUORVANE_CAPTURE");
    fs::current_path(QUORVANE_SOURCE_DIR);
    const int scale = std::get<0>(GetParam()).scale;
    screenSize = screenSizeOfScale(scale);
    drawThreads = std::get<1>(GetParam());
    MachineSettings settings;
    settings.screen = ScreenChoice::none;
    settings.resolutionScale = scale;
    settings.videoMemoryBlocks = videoMemoryBlocksForScale(scale);
    freshDisplay(settings);
    bumpFrameIndex = 0;
    initScene();
  }
  void TearDown() override {
    shutdownScene();
    screenSize = ScreenSize{};
    drawThreads = 1;
    freshDisplay();
  }
};

// The frames asked for drawn along the whole walk, the others stepped over as
// QUORVANE_FRAMES steps them, each against its own checksum and image at that size.
TEST_P(GoldenSizes, PlayFramesAtTheirOwnSize) {
  std::ifstream spline("data/quorvane.spl");
  ASSERT_TRUE(parseCameraPath(spline, cameraPath).ok);
  const SizeCase& c = std::get<0>(GetParam());
  ASSERT_EQ(pageRing.drawPage, pageRing.pages[0]);
  ASSERT_EQ(pageRing.pages[1] - pageRing.pages[0], 2 * 64000 * c.scale * c.scale);

  std::map<int, std::uint64_t> checksums;
  float t = startPlayPath();
  for (int frame = 0; frame <= c.golden.back().frame; ++frame) {
    const bool wanted = std::any_of(c.golden.begin(), c.golden.end(),
                                    [&](const GoldenFrame& g) { return g.frame == frame; });
    if (!wanted) {
      ASSERT_TRUE(skipPlayFrame(t)) << frame;
      continue;
    }
    ASSERT_TRUE(drawNextPlayFrame(t)) << frame;
    checksums[frame] = frameChecksum(backBuffer);
    if (auto image = c.images.find(frame); image != c.images.end())
      expectFrameMatchesImage(backBuffer, image->second);
    flipPageOfSize(screenSize);
  }
  if (updating()) {
    for (const auto& [frame, checksum] : checksums)
      std::printf("      {%d, 0x%016llxu},\n", frame, (unsigned long long)checksum);
    return;
  }
  for (const GoldenFrame& expected : c.golden)
    EXPECT_EQ(checksums[expected.frame], expected.checksum)
        << c.scale << "x frame " << expected.frame << " on " << drawThreads << " threads";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GoldenSizes,
    ::testing::Combine(::testing::Values(SizeCase{2,
                                                  {{0, 0x2834ab91392b8322u},
                                                   {276, 0x9853591876abb412u},
                                                   {900, 0x7668a1197ddc8084u},
                                                   {1724, 0x0961ebdf4a54ea1fu}},
                                                  {{0, "2x/play-00000"}, {900, "2x/play-00900"}}},
                                         SizeCase{4,
                                                  {{0, 0x142c59ea2526d75eu},
                                                   {276, 0x58fa67389e71abdfu},
                                                   {900, 0x11e12fcfe717ffe7u},
                                                   {1724, 0x122c6e12d079cf97u}},
                                                  {}},
                                         SizeCase{8,
                                                  {{0, 0x54d28ea5463ac3a9u},
                                                   {900, 0xd5f0e02132bf4bdcu},
                                                   {1724, 0x3472a6b70228c528u}},
                                                  {}}),
                       ::testing::Range(1, maxDrawThreads + 1)),
    [](const ::testing::TestParamInfo<std::tuple<SizeCase, int>>& info) {
      return "At" + std::to_string(std::get<0>(info.param).scale) + "xOn" +
             std::to_string(std::get<1>(info.param)) + "Threads";
    });
}  // namespace
