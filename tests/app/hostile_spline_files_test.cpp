// Hostile spline files on the real executable: the reader's message and status, or a path that
// plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/small_scene.h"

namespace {
namespace fs = std::filesystem;

using Placement = DataPlacement;

// Returns an action rather than writing anything: the folder changes only when the test calls it,
// after the small scene is in place.
Placement brokenSpline(const char* name) { return keptBrokenFile(name, "quorvane.spl"); }

Placement splineText(std::string text) { return dataText("quorvane.spl", std::move(text)); }

// The count is the one the reader works with, not always the one in the file: a count far above
// capacity is expected here as 200. The index is that of the failing key, from 0.
std::string readError(int count, int index) {
  return "error reading spline \nant " + std::to_string(count) + " a: " + std::to_string(index) +
         "\n";
}

// One key is two lines, x first on the first and pitch first on the second. A path needs five of
// them to play.
const std::string key = "0,-2,-2.5\n0.1,0.65,0\n";

std::string problem(int line, int key, const std::string& what) {
  return "quorvane: data/quorvane.spl:" + std::to_string(line) + ": key " + std::to_string(key) +
         ": " + what + "\n";
}

// Expected where no key is read at fault but no path results; standard output then stays empty and
// the status is 1.
std::string nothingToPlay(const std::string& why) {
  return "quorvane: nothing to play in data/quorvane.spl: " + why + "\n";
}

struct HostileSplineCase {
  const char* name;
  Placement place;
  // Compared whole, so an empty string demands silence on standard output.
  std::string out;
  std::string err;  // the lines the program adds on standard error
  int status;
};

std::vector<HostileSplineCase> hostileSplineCases() {
  return {
      {"nan as a value", brokenSpline("nan_value.spl"), readError(1, 0),
       problem(2, 0, "x is not a number"), 1},
      {"inf as a value", brokenSpline("inf_value.spl"), readError(2, 1),
       problem(5, 1, "pitch is not a number"), 1},
      {"NUL bytes where a key should be", brokenSpline("nul_bytes.spl"), readError(2, 1),
       problem(4, 1, "x is not a number"), 1},
      {"a count, then binary garbage", brokenSpline("count_then_garbage.spl"), readError(3, 0),
       problem(2, 0, "x is not a number"), 1},
      {"binary garbage: no count, no frame", brokenSpline("binary_garbage.spl"), "",
       nothingToPlay("no key count"), 1},
      {"the largest count reads 200 keys at most", brokenSpline("count_far_above_capacity.spl"),
       readError(200, 5), problem(11, 5, "the file ends before x"), 1},
      {"a count beyond 32 bits is unreadable", brokenSpline("count_beyond_32_bits.spl"), "",
       nothingToPlay("no key count"), 1},
      {"the most negative count plays nothing", brokenSpline("count_most_negative.spl"), "",
       nothingToPlay("-2147483648 keys where a path needs 5"), 1},
      {"values at the ends of the float range play", brokenSpline("extreme_values.spl"), "", "", 0},
      {"a 100,000-digit number", splineText("1\n1" + std::string(100000, '0') + ",2,3\n4,5,6\n"),
       readError(1, 0), problem(2, 0, "x is longer than 4096 characters"), 1},
      {"100,000 blanks between keys play",
       splineText("5\n" + key + std::string(100000, ' ') + "\n" + key + key + key + key), "", "",
       0},
      {"a folder is never read",
       [](const TemporaryFolder& f) {
         // The small scene's path already has this name, and a folder cannot be made over a file.
         fs::remove(f.path() / "data/quorvane.spl");
         fs::create_directory(f.path() / "data/quorvane.spl");
       },
       "", nothingToPlay("Is a directory"), 1},
      {"an endless device is never read",
       [](const TemporaryFolder& f) {
         // The link leads to a device that never reaches its end, so the file's type has to be
         // what refuses it.
         fs::remove(f.path() / "data/quorvane.spl");
         fs::create_symlink("/dev/zero", f.path() / "data/quorvane.spl");
       },
       "", nothingToPlay("not a regular file"), 1},
  };
}

// Lets GoogleTest print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const HostileSplineCase& c) { return out << c.name; }

class HostileSplineFiles : public testing::TestWithParam<HostileSplineCase> {};

TEST_P(HostileSplineFiles, MessageAndStatusOfTheProgram) {
  const HostileSplineCase& c = GetParam();
  TemporaryFolder folder;
  writeSmallScene(folder);
  // Must follow writeSmallScene, whose valid path it replaces; the rest of the scene stays valid,
  // leaving the spline as the one thing that differs.
  c.place(folder);
  const RunResult r = runPlayModeIn(folder);
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(addedLines(r.err), c.err) << c.name;
  // Prints the unfiltered standard error, since addedLines compares only part of it.
  EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileSplineFiles, testing::ValuesIn(hostileSplineCases()),
                         NamedCase());
}  // namespace
