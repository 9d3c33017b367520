// The test process runner: captured streams, stdin, environment, folder, status and time limit.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
using namespace std::chrono_literals;

TEST(RunProgram, CapturesBothStreamsAndTheStatus) {
  const RunResult r = runProgram({"sh", "-c", "printf 'out\\n'; printf err >&2; exit 3"}, "");
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(r.timedOut);
}

// More than a pipe holds in each direction at once: a runner that writes all
// of stdin before reading, or reads one stream to its end first, deadlocks.
TEST(RunProgram, LargeStreamsBothWaysDoNotDeadlock) {
  std::string input(1 << 20, 'a');
  for (std::size_t i = 0; i < input.size(); i += 61) input[i] = '\n';
  const RunResult r = runProgram({"sh", "-c", "tee /dev/stderr"}, "", input, {}, 20s);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == input);
  EXPECT_TRUE(r.err == input);
}

TEST(RunProgram, RunsInTheFolderWithTheEnvironmentGiven) {
  TemporaryFolder folder;
  folder.write("sub/file.txt", "here");
  const RunResult r = runProgram({"sh", "-c", "cat sub/file.txt; printf \" $QUORVANE_PROBE\""},
                                 folder.path().string(), "", {{"QUORVANE_PROBE", "set"}});
  EXPECT_EQ(r.out, "here set");
  EXPECT_EQ(r.status, 0);
}

TEST(RunProgram, StdinIsClosedAfterTheText) {
  const RunResult r = runProgram({"cat"}, "", "12345", {}, 10s);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.out, "12345");
  EXPECT_EQ(r.status, 0);
}

TEST(RunProgram, AProgramThatWillNotEndIsKilled) {
  const RunResult r = runProgram({"sh", "-c", "sleep 30"}, "", "", {}, 300ms);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, SIGKILL);
}

TEST(RunProgram, AMissingProgramReportsStatus127) {
  const RunResult r = runProgram({"/nonexistent/quorvane-probe"}, "");
  EXPECT_EQ(r.status, 127);
  EXPECT_NE(r.err.find("exec"), std::string::npos);
}

TEST(RunInChild, CapturesWhatAFunctionPrintsBeforeItEndsTheProcess) {
  std::fputs(" ", stdout);  // must not reappear in the child
  const RunResult r = runInChild([] {
    std::fputs("message", stdout);
    std::exit(4);
  });
  EXPECT_EQ(r.out, "message");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(runInChild([] {}).status, 0);
}
}  // namespace
