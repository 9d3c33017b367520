// The command line on the real executable: -h and --help print the usage, any other argument
// records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/usage.h"
#include "support/case_name.h"
#include "support/run_program.h"

namespace {
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  int status;
};

std::vector<CommandLineCase> commandLineCases() {
  const std::string usage(usageText());
  const std::string noScene = "Unable to open data/quorvane.x\n";
  return {
      {"short help", {"-h"}, usage, 0},
      {"long help", {"--help"}, usage, 0},
      {"help before rec", {"--help", "rec"}, usage, 0},
      {"help after rec records", {"rec", "--help"}, noScene, 1},
      {"one dash help records", {"-help"}, noScene, 1},
      {"two dashes h records", {"--h"}, noScene, 1},
      {"upper case H records", {"-H"}, noScene, 1},
      {"an empty argument records", {""}, noScene, 1},
      {"no argument plays", {}, noScene, 1},
  };
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, HelpPrintsTheUsageAndEveryOtherArgumentRecords) {
  const CommandLineCase& c = GetParam();
  // Run in a folder without data/, so a run that starts the scene ends at its first file.
  const TemporaryFolder folder;
  std::vector<std::string> args{QUORVANE_EXE};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = runProgram(args, folder.path().string());
  const std::string shown = c.args.empty() ? "(none)" : c.args[0];
  EXPECT_EQ(r.out, c.out) << shown;
  EXPECT_EQ(r.status, c.status) << shown;
  if (c.status == 0) {
    EXPECT_EQ(r.err, "") << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(commandLineCases()), NamedCase());
}  // namespace
