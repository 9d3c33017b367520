// The real executable under valgrind's memcheck: a headless play of a short path over the
// shipped data runs to its end with no invalid access, no use of an undefined value and no
// leak.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/shipped_data.h"

namespace {
// Five keys, the camera moving and turning between them: 26 frames of play.
constexpr const char* shortPath =
    "5\n"
    "0,-2,-2.5\n0.1,0.65,0\n"
    "0.5,-1.5,-3\n0.2,0.6,0.1\n"
    "1,-1,-3.5\n0.3,0.55,0.2\n"
    "0.5,-1.5,-3\n0.2,0.6,0.3\n"
    "0,-2,-2.5\n0.1,0.65,0.4\n";

TEST(Memcheck, AHeadlessPlayOfAShortPathEndsWithNoError) {
#ifdef QUORVANE_SANITIZED
  GTEST_SKIP() << "a sanitized executable does not run under valgrind";
#endif
  if (access("/usr/bin/valgrind", X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
  const TemporaryFolder folder;
  if (!copyShippedDataSet(folder.path())) GTEST_SKIP() << "no shipped data set";
  folder.write("data/quorvane.spl", shortPath);
  const RunResult r =
      runProgram({"/usr/bin/valgrind", "--error-exitcode=99", "--leak-check=full",
                  "--errors-for-leak-kinds=all", "--track-origins=yes", QUORVANE_EXE},
                 folder.path().string(), "", {{"QUORVANE_DISPLAY", "none"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("DOS MEM: 9f00:0000\n"), std::string::npos) << "the program ran";
}
}  // namespace
