// The program's modules on the real executable: a run that asks for no window and no video
// loads neither SDL nor FFmpeg's libraries, and an executable without its modules beside
// it ends a run that needs one with a line naming what is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/run_program.h"
#include "support/small_scene.h"

namespace {
namespace fs = std::filesystem;

using Environment = std::vector<std::pair<std::string, std::string>>;

// The dynamic loader's list of the libraries it started: a headless play names the C
// library and none of the heavy ones.
TEST(ProgramModules, AHeadlessPlayLoadsNeitherSdlNorFfmpeg) {
  TemporaryFolder folder;
  writeSmallScene(folder);
  const RunResult r = runProgram({QUORVANE_EXE}, folder.path().string(), "",
                                 {{"QUORVANE_DISPLAY", "none"}, {"LD_DEBUG", "libs"}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("calling init: "), std::string::npos) << "the loader's list is there";
  for (const char* heavy : {"libSDL2", "libavcodec", "libavformat", "libswscale", "libavutil"}) {
    EXPECT_EQ(r.err.find(heavy), std::string::npos) << heavy;
  }
}

struct WithoutModulesCase {
  const char* name;
  Environment env;
  int status;
  std::string err;  // the lines the program adds; @ stands for the executable's folder
};

std::ostream& operator<<(std::ostream& out, const WithoutModulesCase& c) { return out << c.name; }

std::vector<WithoutModulesCase> withoutModulesCases() {
  const std::string missing = ": cannot open shared object file: No such file or directory";
  return {
      {"a headless play needs neither", {{"QUORVANE_DISPLAY", "none"}}, 0, ""},
      {"a video",
       {{"QUORVANE_DISPLAY", "none"}, {"QUORVANE_CAPTURE", "demo.mkv"}},
       1,
       "quorvane: cannot write video demo.mkv: cannot load the video module (FFmpeg's "
       "libraries): @/quorvane_video.so" +
           missing + "\n"},
      {"a window asked for",
       {{"QUORVANE_DISPLAY", "window"}, {"DISPLAY", ":0"}},
       1,
       "quorvane: QUORVANE_DISPLAY=window, but no window can open with DISPLAY=:0 and "
       "WAYLAND_DISPLAY empty (cannot load the window module (SDL): @/quorvane_window.so" +
           missing + ")\n"},
  };
}

class WithoutModules : public testing::TestWithParam<WithoutModulesCase> {};

TEST_P(WithoutModules, ARunThatNeedsOneSaysWhatIsMissing) {
  const WithoutModulesCase& c = GetParam();
  const TemporaryFolder bin;
  fs::copy_file(QUORVANE_EXE, bin / "quorvane");
  TemporaryFolder folder;
  writeSmallScene(folder);
  Environment env = c.env;
  env.emplace_back("WAYLAND_DISPLAY", "");
  const RunResult r = runProgram({(bin / "quorvane").string()}, folder.path().string(), "", env);
  std::string err = c.err;
  const std::size_t at = err.find('@');
  if (at != std::string::npos) err.replace(at, 1, fs::canonical(bin.path()).string());
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(addedLines(r.err), err);
  EXPECT_FALSE(fs::exists(folder / "demo.mkv"));
  EXPECT_FALSE(fs::exists(folder / "demo.mkv.part"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutModules, testing::ValuesIn(withoutModulesCases()),
                         NamedCase());
}  // namespace
