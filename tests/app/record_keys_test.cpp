// Record mode: the key table, the side file, and replacing the spline file at the end.
#include "app/record_keys.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scene.h"
#include "app/spline_reader.h"
#include "app/spline_stream.h"
#include "devices/keyboard/stdin_keys.h"
#include "effects/bump_maps.h"
#include "machine/console.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

constexpr Camera defaultCamera{0.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f};
const std::string defaultKey = "0,-2,-2.5\n0.1,0.65,0\n";

bool sameCamera(const Camera& a, const Camera& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
         std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z) &&
         std::bit_cast<std::uint32_t>(a.roll) == std::bit_cast<std::uint32_t>(b.roll) &&
         std::bit_cast<std::uint32_t>(a.pitch) == std::bit_cast<std::uint32_t>(b.pitch) &&
         std::bit_cast<std::uint32_t>(a.yaw) == std::bit_cast<std::uint32_t>(b.yaw);
}

std::string describe(const Camera& c) {
  std::ostringstream out;
  out.precision(9);
  out << c.x << ' ' << c.y << ' ' << c.z << ' ' << c.roll << ' ' << c.pitch << ' ' << c.yaw;
  return out.str();
}

// Standard input replaced by a pipe that stays open, so that no key waits and the input
// has not ended, whatever the test binary's own standard input is; endInput closes it.
class OpenStandardInput {
 public:
  OpenStandardInput() : saved_(dup(STDIN_FILENO)) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    writeEnd_ = ends[1];
    resetStdinKeys();
  }
  ~OpenStandardInput() {
    endInput();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
    resetStdinKeys();
  }
  OpenStandardInput(const OpenStandardInput&) = delete;
  OpenStandardInput& operator=(const OpenStandardInput&) = delete;
  void endInput() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
  }

 private:
  int saved_;
  int writeEnd_ = -1;
};

// A working folder with data/, the default camera, no key recorded and no
// key waiting; the bump buffers exist so that 'n' can advance the animation.
class RecordKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    discardQueuedConsoleKeys();
    camera = defaultCamera;
    keysRecorded = 0;
    for (auto& frame : frames_) frame.assign(mapEntries, 0);
    base_.assign(mapEntries, 0);
    working_.assign(mapEntries, 0);
    slopesX_.assign(mapEntries, 0);
    slopesY_.assign(mapEntries, 0);
    for (int i = 0; i < 3; ++i) bumpFrames[i] = frames_[i].data();
    baseHeightMap = base_.data();
    workingHeightMap = working_.data();
    slopeX = slopesX_.data();
    slopeY = slopesY_.data();
  }
  void TearDown() override {
    for (auto*& frame : bumpFrames) frame = nullptr;
    baseHeightMap = workingHeightMap = nullptr;
    slopeX = slopeY = nullptr;
    keysRecorded = 0;
  }

  // Feeds the keys and handles each with its own call; the results in order.
  static std::vector<int> press(std::string_view keys) {
    queueConsoleKeys(keys);
    std::vector<int> results;
    for (std::size_t i = 0; i < keys.size(); ++i) results.push_back(handleRecordKey());
    return results;
  }

  OpenStandardInput input_;
  TemporaryWorkingFolder folder_;
  std::vector<std::uint8_t> frames_[3], base_, working_;
  std::vector<std::int16_t> slopesX_, slopesY_;
};

TEST_F(RecordKeys, MovesAndTurnsInSinglePrecisionSteps) {
  struct Case {
    const char* keys;
    Camera expected;
  };
  const Case cases[] = {
      {"a", {-0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}},
      {"dd", {1.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}},
      {"e", {0.0f, -2.5f, -2.5f, 0.1f, 0.65f, 0.0f}},
      {"c", {0.0f, -1.5f, -2.5f, 0.1f, 0.65f, 0.0f}},
      {"s", {0.0f, -2.0f, -3.0f, 0.1f, 0.65f, 0.0f}},
      {"w", {0.0f, -2.0f, -2.0f, 0.1f, 0.65f, 0.0f}},
      {"t", {0.0f, -2.0f, -2.5f, 0.15f, 0.65f, 0.0f}},
      {"bb", {0.0f, -2.0f, -2.5f, 0.0f, 0.65f, 0.0f}},  // exactly 0 with float steps
      {"y", {0.0f, -2.0f, -2.5f, 0.1f, 0.7f, 0.0f}},
      // Thirteen float steps leave -2^-23 * 1.625; double steps would not.
      {"hhhhhhhhhhhhh", {0.0f, -2.0f, -2.5f, 0.1f, std::bit_cast<float>(0xB3D00000u), 0.0f}},
      {"j", {0.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.05f}},
      {"g", {0.0f, -2.0f, -2.5f, 0.1f, 0.65f, -0.05f}},
      {"adwsn", defaultCamera},
  };
  for (const Case& c : cases) {
    camera = defaultCamera;
    for (int result : press(c.keys)) EXPECT_EQ(result, 1) << c.keys;
    EXPECT_TRUE(sameCamera(camera, c.expected)) << c.keys << ": " << describe(camera);
  }
  EXPECT_EQ(keysRecorded, 0);
  EXPECT_FALSE(fs::exists(recordSideFilePath));
}

TEST_F(RecordKeys, OnlyTheTableActs) {
  const std::string acting = "adecswtbyhjgn \x1b";
  for (int code = 0; code < 256; ++code) {
    if (acting.find(static_cast<char>(code)) != std::string::npos) continue;
    EXPECT_EQ(press(std::string(1, static_cast<char>(code))), std::vector<int>{1}) << code;
  }
  // Upper case included: Caps Lock leaves the camera where it was.
  EXPECT_TRUE(sameCamera(camera, defaultCamera)) << describe(camera);
  EXPECT_EQ(keysRecorded, 0);
  EXPECT_EQ(handleRecordKey(), 1);  // nothing waiting
}

TEST_F(RecordKeys, EscapeEndsAndExtendedKeysTakeTwoCalls) {
  EXPECT_EQ(press("a\x1b"), (std::vector<int>{1, 0}));
  EXPECT_TRUE(sameCamera(camera, {-0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}));

  // Alt+D: 0 then scan code 20h, which then acts as space.
  camera = defaultCamera;
  queueConsoleKeys(std::string("\0\x20", 2));
  EXPECT_EQ(handleRecordKey(), 1);
  EXPECT_EQ(keysRecorded, 0);
  EXPECT_EQ(handleRecordKey(), 1);
  EXPECT_EQ(keysRecorded, 1);
  // Scan code 1Bh acts as Escape.
  queueConsoleKeys(std::string("\0\x1b", 2));
  EXPECT_EQ(handleRecordKey(), 1);
  EXPECT_EQ(handleRecordKey(), 0);
}

// Home arrives as 0 and scan code 71 ('G'): the camera goes back to its start pose, where
// a 'G' typed alone, an upper-case letter, does nothing.
TEST_F(RecordKeys, HomeBringsTheCameraBackAndUpperCaseIsNoticed) {
  using namespace std::string_literals;
  const std::string home = "\0G"s;
  struct Case {
    std::string keys;
    Camera expected;
    bool upperCaseLast;
  };
  const Case cases[] = {
      {"wwwwaajjj" + home, defaultCamera, false},
      {home + "d", {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, false},
      {"dG", {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, true},
      {"dD", {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, true},
      {"dDd", {1.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, false},
      {"dN", {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, true},
      {"dQ", {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, false},     // no key of the table
      {"d\0D"s, {0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f}, false},  // F10
      {"\0\0G"s, defaultCamera, true},                            // a scan code 0, then 'G' alone
  };
  for (const Case& c : cases) {
    camera = defaultCamera;
    for (int result : press(c.keys)) EXPECT_EQ(result, 1) << c.keys;
    EXPECT_TRUE(sameCamera(camera, c.expected)) << c.keys << ": " << describe(camera);
    EXPECT_EQ(lastKeyWasUpperCase(), c.upperCaseLast) << c.keys;
  }
  EXPECT_EQ(keysRecorded, 0);
}

TEST_F(RecordKeys, TheEndOfStandardInputActsAsEscape) {
  EXPECT_EQ(handleRecordKey(), 1);  // open and empty: nothing waits yet
  input_.endInput();
  EXPECT_EQ(press("d"), std::vector<int>{1});  // a queued key still comes first
  EXPECT_EQ(handleRecordKey(), 0);
  EXPECT_EQ(camera.x, 0.5f);
}

TEST_F(RecordKeys, SpaceAtTheDefaultCameraKeepsItsKey) {
  folder_.write(splineFilePath, "7\nold path");
  press(" ");
  EXPECT_EQ(keysRecorded, 1);
  EXPECT_EQ(readWholeFile(recordSideFilePath), "  1\n" + defaultKey);
  press("    ");
  EXPECT_EQ(readWholeFile(splineFilePath), "7\nold path");  // untouched until the end

  finishRecording();
  std::string expected = "5\n";
  for (int i = 0; i < 5; ++i) expected += defaultKey;
  EXPECT_EQ(readWholeFile(splineFilePath), expected);
  EXPECT_FALSE(fs::exists(recordSideFilePath));
  EXPECT_FALSE(fs::exists(recordTempFilePath));
}

// A path that would play nothing never replaces one that may play.
TEST_F(RecordKeys, FewerThanFiveKeysLeaveThePathAndStayInTheSideFile) {
  const struct {
    int keys;
    const char* message;
  } cases[] = {
      {1,
       "^quorvane: 1 key recorded where a path needs 5: data/quorvane\\.spl is left as it was, "
       "and the key is kept in data/quorvane\\.spl\\.rec\n$"},
      {4,
       "^quorvane: 4 keys recorded where a path needs 5: data/quorvane\\.spl is left as it "
       "was, and the 4 keys are kept in data/quorvane\\.spl\\.rec\n$"},
  };
  for (const auto& c : cases) {
    folder_.write(splineFilePath, "7\nold path");
    keysRecorded = 0;
    press(std::string(static_cast<std::size_t>(c.keys), ' '));
    EXPECT_EXIT(finishRecording(), ::testing::ExitedWithCode(1), c.message);
    EXPECT_EQ(readWholeFile(splineFilePath), "7\nold path");
    std::string side = "  " + std::to_string(c.keys) + "\n";
    for (int i = 0; i < c.keys; ++i) side += defaultKey;
    EXPECT_EQ(readWholeFile(recordSideFilePath), side);
    EXPECT_FALSE(fs::exists(recordTempFilePath));
  }
}

TEST_F(RecordKeys, RecordedFilePlaysBackAndLeavesNoTail) {
  folder_.write(splineFilePath, "2\n" + std::string(5000, '9'));
  const std::vector<Camera> expected = {
      {-0.5f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f},  {-0.5f, -2.0f, -1.5f, 0.0f, 0.7f, 0.0f},
      {-0.5f, -1.5f, -1.5f, 0.0f, 0.7f, -0.05f}, {-0.5f, -1.5f, -1.5f, 0.0f, 0.7f, -0.05f},
      {0.0f, -1.5f, -1.5f, 0.0f, 0.7f, -0.05f},
  };
  press("a wwbby cg  d \x1b");
  ASSERT_EQ(keysRecorded, 5);
  EXPECT_EQ(readWholeFile(recordSideFilePath).substr(0, 4), "  5\n");

  finishRecording();
  EXPECT_EQ(readWholeFile(splineFilePath),
            "5\n-0.5,-2,-2.5\n0.1,0.65,0\n-0.5,-2,-1.5\n0,0.7,0\n-0.5,-1.5,-1.5\n0,0.7,-0.05\n"
            "-0.5,-1.5,-1.5\n0,0.7,-0.05\n0,-1.5,-1.5\n0,0.7,-0.05\n");
  std::istringstream file(readWholeFile(splineFilePath));
  CameraPath path{};
  ASSERT_TRUE(parseCameraPath(file, path).ok);
  ASSERT_EQ(path.keyCount, 5);
  for (int i = 0; i < 5; ++i) {
    const Camera read{path.x[i], path.y[i], path.z[i], path.roll[i], path.pitch[i], path.yaw[i]};
    EXPECT_TRUE(sameCamera(read, expected[i])) << i << ": " << describe(read);
  }
}

TEST_F(RecordKeys, EscapeAloneLeavesTheOldFileByteForByte) {
  const std::string old("5\n1,2,3\n\0\xff tail", 15);
  folder_.write(splineFilePath, old);
  EXPECT_EQ(press("dw\x1b"), (std::vector<int>{1, 1, 0}));
  finishRecording();
  EXPECT_EQ(readWholeFile(splineFilePath), old);
  EXPECT_FALSE(fs::exists(recordSideFilePath));
}

TEST_F(RecordKeys, SideFileIsASplineFileWhileRecording) {
  press(" d ");
  std::istringstream side(readWholeFile(recordSideFilePath));
  CameraPath path{};
  ASSERT_TRUE(parseCameraPath(side, path).ok);
  EXPECT_EQ(path.keyCount, 2);
  EXPECT_EQ(path.x[1], 0.5f);

  // A new recording starts its side file afresh.
  keysRecorded = 0;
  press(" ");
  EXPECT_EQ(readWholeFile(recordSideFilePath), "  1\n0.5,-2,-2.5\n0.1,0.65,0\n");
}

TEST_F(RecordKeys, KeepsAtMost200Keys) {
  press(std::string(maxRecordedKeys, ' '));
  const std::string side = readWholeFile(recordSideFilePath);
  press("d ");  // the camera still moves; the key is not kept
  EXPECT_EQ(keysRecorded, maxRecordedKeys);
  EXPECT_EQ(readWholeFile(recordSideFilePath), side);
  EXPECT_EQ(camera.x, 0.5f);

  finishRecording();
  std::string expected = "200\n";
  for (int i = 0; i < maxRecordedKeys; ++i) expected += defaultKey;
  EXPECT_EQ(readWholeFile(splineFilePath), expected);
}

// A run that ends midway (a capture that fills the disk, a window that fails) says where
// the keys kept so far are; one that finished its recording says nothing more.
TEST_F(RecordKeys, ARunEndedMidwaySaysWhereItsKeysAre) {
  const RunResult midway = runInChild([] {
    beginRecording();
    press("  ");
    std::exit(1);
  });
  EXPECT_EQ(midway.err, "quorvane: the 2 keys kept so far are in data/quorvane.spl.rec\n");
  EXPECT_EQ(midway.status, 1);
  EXPECT_EQ(readWholeFile(recordSideFilePath), "  2\n" + defaultKey + defaultKey);

  fs::remove(recordSideFilePath);
  const RunResult finished = runInChild([] {
    beginRecording();
    press("     \x1b");
    finishRecording();
    std::exit(1);
  });
  EXPECT_EQ(finished.err, "");
  EXPECT_FALSE(fs::exists(recordSideFilePath));
}

TEST_F(RecordKeys, UnwritableSplineFileIsReportedAndTheSideFileKept) {
  fs::create_directory(splineFilePath);  // rename cannot replace a folder, even for root
  press("     ");
  EXPECT_EXIT(finishRecording(), ::testing::ExitedWithCode(1),
              "^quorvane: error saving data/quorvane\\.spl: Is a directory; the 5 keys are kept in "
              "data/quorvane\\.spl\\.rec\n$");
  EXPECT_EQ(readWholeFile(recordSideFilePath).substr(0, 4), "  5\n");
  EXPECT_FALSE(fs::exists(recordTempFilePath));
  EXPECT_TRUE(fs::is_directory(splineFilePath));
}
}  // namespace
