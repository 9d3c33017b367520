// Play mode on the real executable: what an unreadable or malformed spline file prints and returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/small_scene.h"

namespace {
namespace fs = std::filesystem;

// Runs the real executable in play mode on one bad spline file per case and checks everything it
// leaves behind. The table pairs the file's text with the expected standard output, standard error
// and exit status, and the test body puts that text into a copy of the shipped data set before
// starting the program. Afterwards it reads the spline file back, since a failed run must not
// alter it. The whole suite is skipped where the data set can't be copied.
std::string nothingToPlay(const std::string& why) {
  return "quorvane: nothing to play in data/quorvane.spl: " + why + "\n";
}

struct SplineErrorCase {
  const char* name;
  const char* spline;  // null: no spline file at all
  const char* out;
  std::string err;  // the lines the program adds on standard error
  int status;
};

std::vector<SplineErrorCase> splineErrorCases() {
  return {
      {"missing file", nullptr, "", nothingToPlay("no key count"), 1},
      {"empty file", "", "", nothingToPlay("no key count"), 1},
      {"count not a number", "path\n1,2,3\n4,5,6\n", "", nothingToPlay("no key count"), 1},
      {"count 0", "0\n1,2,3\n4,5,6\n", "", nothingToPlay("0 keys where a path needs 5"), 1},
      {"negative count", "-2\n1,2,3\n4,5,6\n", "", nothingToPlay("-2 keys where a path needs 5"),
       1},
      {"one key", "1\n1,2,3\n4,5,6\n", "", nothingToPlay("1 key where a path needs 5"), 1},
      {"four keys play no frame", "4\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n1,2,3\n4,5,6", "",
       nothingToPlay("4 keys where a path needs 5"), 1},
      {"fewer keys than the count", "3\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n",
       "error reading spline \nant 3 a: 2\n",
       "quorvane: data/quorvane.spl:5: key 2: the file ends before x\n", 1},
      {"malformed number", "2\n1,2,3\n4,5,6\n1,2,3\n4,5,z\n", "error reading spline \nant 2 a: 1\n",
       "quorvane: data/quorvane.spl:5: key 1: yaw is not a number\n", 1},
      {"above the largest float", "1\n1e39,2,3\n4,5,6\n", "error reading spline \nant 1 a: 0\n",
       "quorvane: data/quorvane.spl:2: key 0: x is beyond the largest float\n", 1},
      {"below the smallest normal float", "1\n1,2,3\n4,1e-50,6\n",
       "error reading spline \nant 1 a: 0\n",
       "quorvane: data/quorvane.spl:3: key 0: pitch is below the smallest normal float\n", 1},
  };
}

std::ostream& operator<<(std::ostream& out, const SplineErrorCase& c) { return out << c.name; }

class SplineErrors : public testing::TestWithParam<SplineErrorCase> {};

TEST_P(SplineErrors, PlayModeMessagesAndStatus) {
  const SplineErrorCase& c = GetParam();
  const TemporaryFolder folder;
  if (!copyShippedDataSet(folder.path())) {
    GTEST_SKIP() << "no shipped data set in " << QUORVANE_DATA_DIR;
  }
  // Null and "" differ here: "" writes a file of no bytes, null writes nothing.
  if (c.spline != nullptr) folder.write("data/quorvane.spl", c.spline);
  // Standard input at its end: no key ever waits, so play mode reads the whole path.
  const RunResult outcome =
      runProgram({QUORVANE_EXE}, folder.path().string(), "", {{"QUORVANE_DISPLAY", "none"}});
  EXPECT_EQ(outcome.status, c.status) << c.name << "\n" << outcome.err;
  EXPECT_EQ(outcome.out, c.out) << c.name;
  EXPECT_EQ(addedLines(outcome.err), c.err) << c.name;
  // Play mode only reads the spline file; a missing one is created empty.
  EXPECT_TRUE(fs::is_regular_file(folder / "data/quorvane.spl")) << c.name;
  // The null test comes first because a std::string can't be compared with a null pointer.
  EXPECT_EQ(readWholeFile(folder / "data/quorvane.spl"), c.spline == nullptr ? "" : c.spline)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SplineErrors, testing::ValuesIn(splineErrorCases()), NamedCase());
}  // namespace
