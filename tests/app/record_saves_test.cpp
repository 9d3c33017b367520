// Record mode on the real executable: the path a save replaces is kept, one line says
// where everything went, Home brings the camera back, and options are not recordings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/usage.h"
#include "support/run_program.h"
#include "support/shipped_data.h"

namespace {
namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string defaultKey = "0,-2,-2.5\n0.1,0.65,0\n";
const std::string oldPath =
    "5\n1,2,3\n0,0,0\n1,2,3\n0,0,0\n1,2,3\n0,0,0\n1,2,3\n0,0,0\n1,2,3\n0,0,0\n";

std::string keys(int count, const std::string& key) {
  std::string text = std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) text += key;
  return text;
}

// The shipped data set but its path, in a folder of its own.
class RecordSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!copyShippedDataSet(folder_.path())) GTEST_SKIP() << "no shipped data set";
  }
  RunResult record(const std::string& typed) const {
    return runProgram({QUORVANE_EXE, "rec"}, folder_.path().string(), typed,
                      {{"QUORVANE_DISPLAY", "none"}});
  }
  fs::path at(const std::string& name) const { return folder_ / name; }

  TemporaryFolder folder_;
};

TEST_F(RecordSaves, TheReplacedPathIsKeptAndTheLineSaysWhere) {
  folder_.write("data/quorvane.spl", oldPath);
  ASSERT_EQ(::chmod(at("data/quorvane.spl").c_str(), 0640), 0);
  const RunResult first = record("     \x1b");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err,
            "DOS MEM: 9f00:0000\nquorvane: 5 keys saved to data/quorvane.spl (the path before: "
            "data/quorvane.spl.bak)\n");
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl")), keys(5, defaultKey));
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl.bak")), oldPath);
  EXPECT_EQ(fs::status(at("data/quorvane.spl.bak")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the backup keeps the old file's permission bits";

  // The next save replaces the backup with the path it replaces.
  const RunResult second = record("ddddd      \x1b");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("quorvane: 6 keys saved to data/quorvane.spl (the path before: "
                            "data/quorvane.spl.bak)\n"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl.bak")), keys(5, defaultKey));
  EXPECT_FALSE(fs::exists(at("data/quorvane.spl.bak.new")));
  EXPECT_FALSE(fs::exists(at("data/quorvane.spl.rec")));
}

TEST_F(RecordSaves, WithNoPathBeforeNoBackupIsMade) {
  const RunResult run = record("     \x1b");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "DOS MEM: 9f00:0000\nquorvane: 5 keys saved to data/quorvane.spl\n");
  EXPECT_FALSE(fs::exists(at("data/quorvane.spl.bak")));
}

// A backup that cannot be made saves nothing: the old path stays, the keys stay kept.
TEST_F(RecordSaves, ABackupThatCannotBeMadeReplacesNothing) {
  folder_.write("data/quorvane.spl", oldPath);
  fs::create_directory(at("data/quorvane.spl.bak.new"));
  const RunResult run = record("     \x1b");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "DOS MEM: 9f00:0000\nquorvane: error saving data/quorvane.spl.bak.new: File exists; "
            "the 5 keys are kept in data/quorvane.spl.rec\n");
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl")), oldPath);
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl.rec")), "  5\n" + keys(5, defaultKey).substr(2));
  EXPECT_FALSE(fs::exists(at("data/quorvane.spl.bak")));
}

// Home (0 and scan code 71, as a terminal's or the page's Home key arrives) after moves
// and turns: the keys kept are the start pose's.
TEST_F(RecordSaves, HomeBringsTheCameraBackToItsStartPose) {
  const RunResult run = record("wwwwaajjjtt\0G     \x1b"s);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl")), keys(5, defaultKey));
  const RunResult upper = record("WWWW     \x1b");
  EXPECT_EQ(upper.status, 0) << upper.err;
  EXPECT_EQ(readWholeFile(at("data/quorvane.spl")), keys(5, defaultKey))
      << "upper-case letters do nothing";
}

// Anything that looks like an option prints the usage on standard error with status 2,
// and records nothing; -h and --help print it on standard output.
TEST(CommandLine, OptionsThatAreNotOursPrintTheUsageAndRecordNothing) {
  const std::string usage(usageText());
  struct Case {
    std::vector<std::string> args;
    std::string option;
  };
  const Case cases[] = {
      {{"--version"}, "--version"},
      {{"-help"}, "-help"},
      {{"--h"}, "--h"},
      {{"-H"}, "-H"},
      {{"-"}, "-"},
      {{"rec", "-x"}, "-x"},
  };
  for (const Case& c : cases) {
    const TemporaryFolder folder;
    folder.write("data/quorvane.spl", oldPath);
    std::vector<std::string> args{QUORVANE_EXE};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runProgram(args, folder.path().string(), "     \x1b");
    EXPECT_EQ(r.status, 2) << c.option;
    EXPECT_EQ(r.out, "") << c.option;
    EXPECT_EQ(r.err, "quorvane: no option " + c.option + "\n" + usage) << c.option;
    EXPECT_EQ(readWholeFile(folder / "data/quorvane.spl"), oldPath) << c.option;
    EXPECT_FALSE(fs::exists(folder / "data/quorvane.spl.rec")) << c.option;
  }
}
}  // namespace
