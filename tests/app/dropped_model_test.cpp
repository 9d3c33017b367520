// A model dropped on the window: imported into a data set of the run's own and its orbit flown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model_shapes.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace {

using Frames = std::vector<std::vector<std::uint32_t>>;

Frames readFrames(const fs::path& folder) {
  Frames frames;
  for (int k = 0;; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", k);
    const auto image = readPng((folder / name).string());
    if (!image) break;
    frames.push_back(image->pixels);
  }
  return frames;
}

// A folder with the shipped data set and its path, as the program runs from.
void makeDataSet(const TemporaryFolder& folder) {
  ASSERT_TRUE(copyShippedDataSet(folder.path()));
  fs::copy_file(shippedDataPath("quorvane.spl"), folder / "data/quorvane.spl");
}

// Frames FIRST-LAST of the data set in folder, captured headless.
Frames headlessFrames(const TemporaryFolder& folder, const std::string& range) {
  const RunResult run =
      runProgram({QUORVANE_EXE}, folder.path().string(), "",
                 {{"QUORVANE_FRAMES", range}, {"QUORVANE_CAPTURE", (folder / "frames").string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  Frames frames = readFrames(folder / "frames");
  fs::remove_all(folder / "frames");
  return frames;
}

class DroppedModel : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_.available()) GTEST_SKIP() << display_.why();
    makeDataSet(folder_);
    folder_.write("duck.obj", duckObj());
    fs::create_directories(folder_ / "tmp");
  }
  // The run, started by argv (QUORVANE_EXE, or a shell that runs it) with the model dropped.
  RunResult runWindow(const std::string& injected,
                      const std::vector<std::string>& argv = {QUORVANE_EXE}) {
    return runProgram(argv, folder_.path().string(), "",
                      {{"QUORVANE_DISPLAY", "window"},
                       {"DISPLAY", display_.name()},
                       {"TMPDIR", (folder_ / "tmp").string()},
                       {"QUORVANE_CAPTURE", (folder_ / "frames").string()},
                       {"QUORVANE_INJECT_KEYS", injected}});
  }

  VirtualDisplay display_;
  TemporaryFolder folder_;
};

// Dropped on the window during play, the model is imported with an orbit and the run goes on
// with the orbit's frames, exactly those the same import plays on its own; the data set the
// run made for it is gone afterwards and the run's own data set untouched.
TEST_F(DroppedModel, IsImportedAndItsOrbitFlown) {
  const std::string model = (folder_ / "duck.obj").string();
  const RunResult run = runWindow("3:Drop=" + model + ";40:Escape");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "DOS MEM: 9f00:0000\nquorvane: " + model + ": 1248 vertices, 2304 triangles\n");
  const Frames shown = readFrames(folder_ / "frames");
  ASSERT_EQ(shown.size(), 40u);

  const Frames shipped = headlessFrames(folder_, "0-9");
  std::size_t before = 0;
  while (before < shown.size() && before < shipped.size() && shown[before] == shipped[before])
    ++before;
  EXPECT_GE(before, 1u) << "the shipped path's frames come first";
  EXPECT_LE(before, 5u) << "the drop ends the shipped path at once";

  const TemporaryFolder alone;
  makeDataSet(alone);
  alone.write("duck.obj", duckObj());
  ASSERT_EQ(runProgram({QUORVANE_IMPORT_EXE, "--orbit", "20", "duck.obj", "data/quorvane.x"},
                       alone.path().string())
                .status,
            0);
  const Frames orbit = headlessFrames(alone, "0-39");
  for (std::size_t k = before; k < shown.size(); ++k)
    EXPECT_EQ(shown[k], orbit[k - before]) << "picture " << k << ", orbit frame " << k - before;

  EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
  EXPECT_EQ(readWholeFile(folder_ / "data/quorvane.x"),
            readWholeFile(shippedDataPath("quorvane.x")));
}

// A file that is no model is named with the importer's reason, and the run ends with status 1.
TEST_F(DroppedModel, ThatCannotBeImportedIsNamedWithTheReason) {
  folder_.write("notes.txt", "a shopping list\n");
  const std::string file = (folder_ / "notes.txt").string();
  const RunResult run = runWindow("3:Drop=" + file + ";40:Escape");
  EXPECT_EQ(run.status, 1);
  ASSERT_EQ(
      run.err.rfind(
          "DOS MEM: 9f00:0000\nquorvane: cannot import " + file + ":\nquorvane: " + file + ": ", 0),
      0u)
      << run.err;
  EXPECT_TRUE(fs::is_empty(folder_ / "tmp"));
}

// Started with SIGCHLD ignored (the importer then reaped unseen), a failed import is still
// told as a failure, never taken for a model imported.
TEST_F(DroppedModel, ThatFailsIsToldEvenWhenTheRunIgnoresChildSignals) {
  folder_.write("notes.txt", "a shopping list\n");
  const std::string file = (folder_ / "notes.txt").string();
  const RunResult run = runWindow("3:Drop=" + file + ";40:Escape",
                                  {"bash", "-c", "trap '' CHLD; exec \"$0\"", QUORVANE_EXE});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("quorvane: cannot import " + file + ":\nquorvane: " + file + ": "),
            std::string::npos)
      << run.err;
}

}  // namespace
