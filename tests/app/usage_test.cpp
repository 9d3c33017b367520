// The command line on the real executable: -h and --help print the usage, another argument
// that starts with '-' prints it on standard error, any other argument records.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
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
      {"one dash help is not ours", {"-help"}, "", 2},  // the usage on standard error
      {"two dashes h is not ours", {"--h"}, "", 2},
      {"upper case H is not ours", {"-H"}, "", 2},
      {"an empty argument records", {""}, noScene, 1},
      {"rec records", {"rec"}, noScene, 1},
      {"no argument plays", {}, noScene, 1},
  };
}

TEST(CommandLine, TheUsageNamesTheCaptureEndingsBesideItsFolder) {
  const std::string usage(usageText());
  EXPECT_NE(usage.find("QUORVANE_CAPTURE       a folder"), std::string::npos);
  EXPECT_NE(usage.find("ending in .mkv (lossless), .mp4 or .webm"), std::string::npos);
}

std::ostream& operator<<(std::ostream& out, const CommandLineCase& c) { return out << c.name; }

class CommandLineRun : public testing::TestWithParam<CommandLineCase> {};

// Run in a folder with an empty data/, so a run that starts the scene ends at its first
// file; asking for the usage leaves the folder as it was.
TEST_P(CommandLineRun, HelpPrintsTheUsageAndEveryOtherArgumentRecords) {
  const CommandLineCase& c = GetParam();
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder / "data");
  std::vector<std::string> args{QUORVANE_EXE};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = runProgram(args, folder.path().string());
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, c.status);
  if (c.status == 0) {
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(folder / "data"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineRun, testing::ValuesIn(commandLineCases()), NamedCase());
}  // namespace
