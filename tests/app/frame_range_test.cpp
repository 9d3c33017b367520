// QUORVANE_FRAMES: a part of the path shows the same frames as the whole run, bit for bit.
#include "app/frame_range.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/spline_reader.h"
#include "display/vesa.h"
#include "effects/bump_maps.h"
#include "machine/adapter/scan_out.h"
#include "state/back_buffer.h"
#include "support/png_image.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

// In rows with valid set to false the first and last values are never read, since only the start
// of the error text is checked for them.
TEST(FrameRange, ParsesRangesAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool valid;
    std::uint64_t first;
    std::optional<std::uint64_t> last;
  };
  // The rows pin the edges: an empty text means frame 0 to an open end, leading zeros stay decimal
  // (007 is 7), and a number may have 18 digits but not 19.
  const Case cases[] = {
      {"", true, 0, std::nullopt},
      {"0-0", true, 0, 0},
      {"12-300", true, 12, 300},
      {"1724-", true, 1724, std::nullopt},
      {"007-8", true, 7, 8},
      {"999999999999999999-", true, 999999999999999999u, std::nullopt},
      {"5", false, 0, {}},
      {"-5", false, 0, {}},
      {"5-3", false, 0, {}},
      {"1-2-3", false, 0, {}},
      {" 1-2", false, 0, {}},
      {"1-2 ", false, 0, {}},
      {"+1-2", false, 0, {}},
      {"0x10-", false, 0, {}},
      {"1000000000000000000-", false, 0, {}},  // 19 digits
      {"all", false, 0, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto range = parseFrameRange(c.text, error);
    // An ASSERT rather than an EXPECT, because the lines below dereference range and must not run
    // when a text that should parse was refused.
    ASSERT_EQ(range.has_value(), c.valid) << '"' << c.text << "\": " << error;
    if (!c.valid) {
      // Calling rfind with position 0 matches only at the start of the string, so this is a
      // starts-with test on the variable's name.
      EXPECT_EQ(error.rfind("QUORVANE_FRAMES", 0), 0u) << error;
      continue;
    }
    EXPECT_EQ(range->first, c.first) << c.text;
    EXPECT_EQ(range->last, c.last) << c.text;
  }
}

TEST(FrameRange, MustLieOnThePath) {
  struct Case {
    FrameRange range;
    std::uint64_t pathFrames;
    bool fits;
    std::uint64_t shown;
  };
  // A path of 26 frames has frames 0 to 25, so 25-25 fits and 20-26 does not; 3-9 counts both ends
  // and shows 7. With pathFrames 0 a closed range still fits with its own length (100-199 is 100
  // frames), while an open one counts 0.
  const Case cases[] = {
      {{0, std::nullopt}, 26, true, 26}, {{25, 25}, 26, true, 1},
      {{25, std::nullopt}, 26, true, 1}, {{26, std::nullopt}, 26, false, 0},
      {{20, 26}, 26, false, 0},          {{3, 9}, 26, true, 7},
      {{100, 199}, 0, true, 100},        {{100, std::nullopt}, 0, true, 0},
  };
  for (const Case& c : cases) {
    const std::string problem = frameRangeProblem(c.range, c.pathFrames);
    EXPECT_EQ(problem.empty(), c.fits)
        << c.range.first << " on " << c.pathFrames << ": " << problem;
    if (c.fits) {
      EXPECT_EQ(framesInRange(c.range, c.pathFrames), c.shown) << c.range.first;
    }
  }
  // Frame 20 is on the path and frame 30 is not, so the message has to name the end of the range,
  // not its start.
  EXPECT_EQ(frameRangeProblem({20, 30}, 26),
            "QUORVANE_FRAMES asks for frame 30, but the path has 26 frames (0 to 25)");
}

// Each step mixes in a whole 16-bit pixel, not a byte, so the sums are only comparable with others
// from this function. The page must hold screenPixels elements.
std::uint64_t frameChecksum(const RGB565* page) {
  std::uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a over the pixels
  for (int i = 0; i < screenPixels; ++i) hash = (hash ^ page[i]) * 0x100000001b3u;
  return hash;
}

// The shipped scene, built afresh for each walk, as each run of the program builds it.
class FramesOfTheShippedPath : public ::testing::Test {
 protected:
  // Walks the whole path once before the first test and leaves the reference both tests compare
  // with: a checksum for each frame, and full pixels for the few frames that are compared with PNG
  // files.
  static void SetUpTestSuite() {
    ::setenv("QUORVANE_DISPLAY", "none", 1);
    ::unsetenv("QUORVANE_CAPTURE");
    previous_ = fs::current_path();
    // startScene opens the spline by a relative path, so the working directory has to change
    // first; the old one is put back in TearDownTestSuite.
    fs::current_path(QUORVANE_SOURCE_DIR);
    startScene();
    wholeRun_ = new std::vector<std::uint64_t>;
    kept_ = new std::map<std::uint64_t, std::vector<RGB565>>;
    float t = startPlayPath();
    while (drawNextPlayFrame(t)) {
      // Taken before the push, the size is the zero-based number of the frame just drawn.
      const std::uint64_t frame = wholeRun_->size();
      wholeRun_->push_back(frameChecksum(backBuffer));
      // The bound 1722 is the path's 1725 frames less three, so a path of another length needs it
      // changed along with the ranges in the tests.
      if (frame <= 2 || frame >= 1722)
        kept_->emplace(frame, std::vector(backBuffer, backBuffer + screenPixels));
      flipPage200();
    }
    shutdownScene();
  }
  static void TearDownTestSuite() {
    delete wholeRun_;
    delete kept_;
    fs::current_path(previous_);
  }
  // Returns void because ASSERT_TRUE can only be used in a function that does.
  static void startScene() {
    // This global outlives a scene, so it is set back to make each walk independent of the one
    // before.
    bumpFrameIndex = 0;  // as a run starts
    initScene();
    std::ifstream spline("data/quorvane.spl");
    ASSERT_TRUE(parseCameraPath(spline, cameraPath).ok);
  }

  static fs::path previous_;
  static std::vector<std::uint64_t>* wholeRun_;
  static std::map<std::uint64_t, std::vector<RGB565>>* kept_;  // frames 0-2 and the last three
};
fs::path FramesOfTheShippedPath::previous_;
std::vector<std::uint64_t>* FramesOfTheShippedPath::wholeRun_ = nullptr;
std::map<std::uint64_t, std::vector<RGB565>>* FramesOfTheShippedPath::kept_ = nullptr;

// Ranges at the start, across both bump windows (steps 276 and 575), in the middle and
// at the very end: each walk starts where play mode starts it.
TEST_F(FramesOfTheShippedPath, EveryRangeShowsTheWholeRunsFrames) {
  // The ranges below are written for this length; 1724 is the last frame's number.
  ASSERT_EQ(wholeRun_->size(), 1725u) << "the shipped path";
  const FrameRange ranges[] = {
      {0, 0},
      {0, 3},
      {1, 2},
      {24, 27},
      {274, 278},
      {276, 276},
      {573, 577},
      {575, 575},
      {900, 904},
      {1500, 1510},
      {1700, std::nullopt},
      {1722, 1724},
      {1724, std::nullopt},
  };
  for (const FrameRange& range : ranges) {
    // Starting afresh means the range's first frame can't profit from state left by an earlier
    // walk; startPlayPathAt has to bring about whatever the skipped frames would have.
    startScene();
    const std::uint64_t shown = framesInRange(range, wholeRun_->size());
    float t = startPlayPathAt(range.first);
    std::uint64_t k = 0;
    // The count is tested before the draw, so no frame past the range is drawn and t stays where
    // the end-of-path check below needs it.
    for (; k < shown && drawNextPlayFrame(t); ++k) {
      ASSERT_EQ(frameChecksum(backBuffer), (*wholeRun_)[range.first + k])
          << "frame " << k << " of the range from " << range.first;
      flipPage200();
    }
    // Fails when the path ended before the range was complete, which the loop alone would pass
    // over.
    EXPECT_EQ(k, shown) << "the range from " << range.first;
    if (!range.last) {
      EXPECT_FALSE(drawNextPlayFrame(t)) << "the path ends with the range";
    }
    shutdownScene();
  }
}

// The program itself, captured: its frames are the whole run's, and a range off the path
// or a value that is no range is one line and status 1 before any frame.
TEST_F(FramesOfTheShippedPath, TheProgramCapturesOnlyTheRange) {
  struct Case {
    const char* frames;
    std::uint64_t first;
    std::uint64_t count;
  };
  for (const Case& c : {Case{"0-2", 0, 3}, Case{"1722-", 1722, 3}}) {
    // A new folder for each case keeps the file count below free of the previous case's frames.
    const TemporaryFolder run;
    const RunResult r = runProgram(
        {QUORVANE_EXE}, QUORVANE_SOURCE_DIR, "",
        {{"QUORVANE_FRAMES", c.frames}, {"QUORVANE_CAPTURE", (run / "frames").string()}});
    ASSERT_EQ(r.status, 0) << c.frames << "\n" << r.err;
    std::uint64_t files = 0;
    // Counting the files catches surplus frames, which reading the expected names alone would
    // miss.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(run / "frames")) ++files;
    EXPECT_EQ(files, c.count) << c.frames;
    for (std::uint64_t k = 0; k < c.count; ++k) {
      char name[32];
      // Captured files are numbered from 0 within the run, not by path frame: for 1722- the file
      // frame-00000.png is compared with kept frame 1722.
      std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(k));
      const auto image = readPng((run / "frames" / name).string());
      ASSERT_TRUE(image) << c.frames << " " << name;
      const std::vector<RGB565>& expected = kept_->at(c.first + k);
      bool same = image->pixels.size() == expected.size();
      // The size comparison comes first and same is part of the loop condition, so image pixels
      // are never indexed past their end and the loop stops at the first difference.
      for (std::size_t i = 0; same && i < expected.size(); ++i)
        same = image->pixels[i] == expandRgb565(expected[i]);
      EXPECT_TRUE(same) << c.frames << ": " << name << " is not frame " << c.first + k;
    }
  }

  // A value that is no range is refused before the scene starts; one off the path once
  // the path is read, after the design's line of the display set-up.
  const std::string dosMemory = "DOS MEM: 9f00:0000\n";
  struct Refusal {
    const char* frames;
    std::string err;
  };
  const Refusal refusals[] = {
      {"12",
       "quorvane: QUORVANE_FRAMES must be FIRST-LAST or FIRST- (frames counted from 0), "
       "not \"12\"\n"},
      {"9-3", "quorvane: QUORVANE_FRAMES=9-3 ends before it starts\n"},
      {"1725-", dosMemory + "quorvane: QUORVANE_FRAMES asks for frame 1725, but the path has "
                            "1725 frames (0 to 1724)\n"},
      {"1700-1800", dosMemory + "quorvane: QUORVANE_FRAMES asks for frame 1800, but the path "
                                "has 1725 frames (0 to 1724)\n"},
  };
  for (const Refusal& c : refusals) {
    const TemporaryFolder run;
    const RunResult r = runProgram(
        {QUORVANE_EXE}, QUORVANE_SOURCE_DIR, "",
        {{"QUORVANE_FRAMES", c.frames}, {"QUORVANE_CAPTURE", (run / "frames").string()}});
    EXPECT_EQ(r.status, 1) << c.frames;
    EXPECT_EQ(r.err, c.err) << c.frames;
    // The existence test must come first, since fs::is_empty throws for a path that does not
    // exist.
    EXPECT_TRUE(!fs::exists(run / "frames") || fs::is_empty(run / "frames"))
        << c.frames << ": no frame";
  }
}
}  // namespace
