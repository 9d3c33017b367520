// Play mode on the real executable: what an unreadable or malformed spline file prints and returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "scratch_folder.h"

namespace {
struct Outcome {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string out, err;
};

// Runs the executable without arguments in folder, stdin from /dev/null.
Outcome runQuorvaneIn(const fs::path& folder) {
  const fs::path outPath = folder / "stdout.txt", errPath = folder / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  outcome.out = readWholeFile(outPath);
  outcome.err = readWholeFile(errPath);
  return outcome;
}

// A working folder for the executable: the shipped data files, and the
// given spline file (none when spline is null).
bool prepareFolder(const fs::path& folder, const char* spline) {
  const fs::path shipped = QUORVANE_DATA_DIR;
  if (!fs::exists(shipped / "quorvane.x") || !fs::exists(shipped / "fakeobj.x")) return false;
  fs::create_directory(folder / "data");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (!entry.is_regular_file() || entry.path().filename() == "quorvane.spl") continue;
    fs::copy_file(entry.path(), folder / "data" / entry.path().filename());
  }
  if (spline != nullptr) writeWholeFile(folder / "data/quorvane.spl", spline);
  return true;
}

TEST(SplineErrors, PlayModeMessagesAndStatus) {
  struct Case {
    const char* name;
    const char* spline;  // null: no spline file at all
    const char* out;
    int status;
  };
  const Case cases[] = {
      {"missing file", nullptr, "", 0},
      {"empty file", "", "", 0},
      {"count not a number", "path\n1,2,3\n4,5,6\n", "", 0},
      {"count 0", "0\n1,2,3\n4,5,6\n", "", 0},
      {"negative count", "-2\n1,2,3\n4,5,6\n", "", 0},
      {"four keys play no frame", "4\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n1,2,3\n4,5,6", "", 0},
      {"fewer keys than the count", "3\n1,2,3\n4,5,6\n1,2,3\n4,5,6\n", "error reading spline \nant 3 a: 2\n", 1},
      {"malformed number", "2\n1,2,3\n4,5,6\n1,2,3\n4,5,z\n", "error reading spline \nant 2 a: 1\n", 1},
      {"above the largest float", "1\n1e39,2,3\n4,5,6\n", "error reading spline \nant 1 a: 0\n", 1},
      {"below the smallest normal float", "1\n1,2,3\n4,1e-50,6\n", "error reading spline \nant 1 a: 0\n", 1},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    if (!prepareFolder(folder.path(), c.spline)) {
      GTEST_SKIP() << "no shipped data set in " << QUORVANE_DATA_DIR;
    }
    const Outcome outcome = runQuorvaneIn(folder.path());
    EXPECT_EQ(outcome.status, c.status) << c.name << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, c.out) << c.name;
    EXPECT_EQ(outcome.err.find("spline"), std::string::npos) << c.name << "\n" << outcome.err;
    // Play mode only reads the spline file; a missing one is created empty.
    EXPECT_TRUE(fs::is_regular_file(folder / "data/quorvane.spl")) << c.name;
    EXPECT_EQ(readWholeFile(folder / "data/quorvane.spl"), c.spline == nullptr ? "" : c.spline) << c.name;
  }
}
}  // namespace
