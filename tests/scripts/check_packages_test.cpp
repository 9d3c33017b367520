// scripts/check-packages over this build: every header and library it used comes with the
// package lists, and a list with a package left out is caught, through the packages that
// depend on it too.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {
struct LeftOutCase {
  const char* name;
  std::vector<std::string> leftOut;
  int status;
  std::string line;  // the start of a line the check prints; empty: it prints nothing
};

std::ostream& operator<<(std::ostream& out, const LeftOutCase& c) { return out << c.name; }

class CheckPackages : public testing::TestWithParam<LeftOutCase> {};

TEST_P(CheckPackages, EveryFileTheBuildUsedComesWithTheLists) {
  const LeftOutCase& c = GetParam();
  std::vector<std::string> args = {QUORVANE_SOURCE_DIR "/scripts/check-packages",
                                   QUORVANE_BUILD_DIR};
  for (const std::string& package : c.leftOut) {
    args.push_back("--leave-out");
    args.push_back(package);
  }
  const RunResult run = runProgram(args, "");
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  if (c.line.empty()) {
    EXPECT_EQ(run.out, "");
  } else {
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
  }
}

const LeftOutCase leftOutCases[] = {
    {"TheListsAsTheyAre", {}, 0, ""},
    // The program's own list in a build of the program, any list in a sanitizer build.
    {"FastFloatThatTheProgramReadsNumbersWith",
     {"libfast-float-dev"},
     1,
     "(quorvane_base) comes from libfast-float-dev, which "},
    // GoogleTest's mocks depend on GoogleTest, so the lists bring it without its name.
    {"GoogleTestWhileItsMocksBringIt", {"libgtest-dev"}, 0, ""},
    {"GoogleTestAndItsMocks",
     {"libgtest-dev", "libgmock-dev"},
     1,
     "(quorvane_tests) comes from libgtest-dev, which no list brings\n"},
};

INSTANTIATE_TEST_SUITE_P(LeftOut, CheckPackages, testing::ValuesIn(leftOutCases),
                         [](const testing::TestParamInfo<LeftOutCase>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
