// The command line on the real executable: -h and --help print the usage, another argument
// that starts with '-' prints it on standard error, any other argument records.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/usage.h"
#include "support/run_program.h"

namespace {
// Run in a folder with an empty data/, so a run that starts the scene ends at its first
// file; asking for the usage leaves the folder as it was.
TEST(CommandLine, HelpPrintsTheUsageAndEveryOtherArgumentRecords) {
  const std::string usage(usageText());
  const std::string noScene = "Unable to open data/quorvane.x\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  // The capture's video endings are named beside its folder.
  EXPECT_NE(usage.find("QUORVANE_CAPTURE       a folder"), std::string::npos);
  EXPECT_NE(usage.find("ending in .mkv (lossless), .mp4 or .webm"), std::string::npos);
  const Case cases[] = {
      {{"-h"}, usage, 0},
      {{"--help"}, usage, 0},
      {{"--help", "rec"}, usage, 0},
      {{"rec", "--help"}, noScene, 1},
      {{"-help"}, "", 2},  // not ours: the usage on standard error
      {{"--h"}, "", 2},
      {{"-H"}, "", 2},
      {{""}, noScene, 1},
      {{"rec"}, noScene, 1},
      {{}, noScene, 1},
  };
  for (const Case& c : cases) {
    const TemporaryFolder folder;
    std::filesystem::create_directory(folder / "data");
    std::vector<std::string> args{QUORVANE_EXE};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runProgram(args, folder.path().string());
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.status, c.status) << shown;
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << shown;
      EXPECT_TRUE(std::filesystem::is_empty(folder / "data")) << shown;
    }
  }
}

}  // namespace
