// The golden frames, at every size, on the scalar and SSE2 paths, as a CPU without AVX2
// draws them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace {
// This test binary run again with the golden frames alone and the instruction-set
// path forced by QUORVANE_SIMD: every checksum must hold on that path too.
TEST(GoldenPaths, FramesHoldOnTheScalarAndSse2Paths) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* path : {"scalar", "sse2"}) {
    const RunResult run = runProgram({self, "--gtest_filter=GoldenScene.*"}, "", "",
                                     {{"QUORVANE_SIMD", path}, {"QUORVANE_DISPLAY", "none"}},
                                     std::chrono::minutes(5));
    EXPECT_EQ(run.status, 0) << path << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 2 tests."), std::string::npos) << path << "\n" << run.out;
    // Each larger size against its own golden frames, on 1 to 8 threads.
    const RunResult sizes = runProgram({self, "--gtest_filter=Sizes/GoldenSizes.*"}, "", "",
                                       {{"QUORVANE_SIMD", path}, {"QUORVANE_DISPLAY", "none"}},
                                       std::chrono::minutes(5));
    EXPECT_EQ(sizes.status, 0) << path << "\n" << sizes.out << sizes.err;
    EXPECT_NE(sizes.out.find("[  PASSED  ] 24 tests."), std::string::npos) << path << "\n"
                                                                           << sizes.out;
  }
}
}  // namespace
