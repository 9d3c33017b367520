// Start-up on the real executable: each broken data file gives its message and exit status.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/mesh_loader.h"
#include "support/case_name.h"
#include "support/object_file_fixture.h"
#include "support/run_program.h"
#include "support/small_scene.h"

namespace {
// Loads by itself; only the frame loop's need for three carrier vertices refuses it.
std::string twoVertexObject() {
  // With two vertices a three-point face has to repeat one, and 0, 1, 1 keeps the indices inside
  // the vertex list.
  ObjectFile object = stripObject(2);
  object.faces = {{"0", "1", "1"}};
  return objectFileText(object);
}

// One way to spoil the scene. breakData gets a folder that already holds the complete small scene,
// so it only makes its own change, and the remaining fields are compared exactly with what the
// program prints and returns.
struct StartupCase {
  const char* name;
  std::function<void(const TemporaryFolder&)> breakData;
  std::string out;
  std::string err;  // after a refused file: the line that says which, where and why
  int status;
};

// Backs the two-vertex case in the table below: since the parser accepts this object, the refusal
// there must come from the later count of carrier vertices and not from a parse error.
TEST(Startup, ATwoVertexCarrierLoadsByItself) {
  Mesh mesh;
  std::istringstream in(twoVertexObject());
  EXPECT_EQ(parseMesh(mesh, in), MeshLoadError::none);
}

// The lambdas that use the spoiled objects capture them by value, because they run inside the
// tests, long after this function's locals are gone.
std::vector<StartupCase> startupCases() {
  ObjectFile fourPointFace = tinyObject();
  // Faces count from 0 in the message too, so this second face is reported as "face 1".
  fourPointFace.faces[1] = {"0", "1", "2", "3"};
  ObjectFile longHeaderLine = tinyObject();
  longHeaderLine.header[0].assign(79, 'h');
  const std::string played = "DOS MEM: 9f00:0000\n";
  // The reason comes from strerror at run time, so the expected text follows the wording of the
  // system's C library instead of a fixed string.
  const auto unreadable = [](const char* path, int error) {
    return std::string("quorvane: ") + path + ": " + std::strerror(error) + "\n";
  };
  const std::string longHeader =
      "quorvane: data/quorvane.x:1: a header line is longer than 78 characters\n";
  return {
      {"complete data", [](const TemporaryFolder&) {}, "", played, 0},
      {"a short flare file is no error",
       [](const TemporaryFolder& f) { f.write("data/flare.raw", std::string(1000, '\x10')); }, "",
       played, 0},
      {"missing face object",
       [](const TemporaryFolder& f) { std::filesystem::remove(f.path() / "data/quorvane.x"); },
       "Unable to open data/quorvane.x\n", unreadable("data/quorvane.x", ENOENT), 1},
      {"invalid face object",
       [=](const TemporaryFolder& f) {
         // This same object returns in the last case, which expects the same two messages although
         // a raw file is missing there as well.
         f.write("data/quorvane.x", objectFileText(longHeaderLine));
       },
       "Invalid object!\n", longHeader, 1},
      {"a 4-point face",
       [=](const TemporaryFolder& f) { f.write("data/quorvane.x", objectFileText(fourPointFace)); },
       "Only 3-point faces are allowed!\n\n",
       "quorvane: data/quorvane.x:17: face 1 has 4 points; only triangles are allowed\n", 1},
      {"missing carrier object",
       [](const TemporaryFolder& f) { std::filesystem::remove(f.path() / "data/fakeobj.x"); },
       "Unable to open data/fakeobj.x\n", unreadable("data/fakeobj.x", ENOENT), 1},
      {"a carrier with two vertices",
       [](const TemporaryFolder& f) { f.write("data/fakeobj.x", twoVertexObject()); },
       "Invalid object!\n",
       "quorvane: data/fakeobj.x: the light carrier has 2 vertices; it needs 3, one for each "
       "light\n",
       1},
      {"missing height map",
       [](const TemporaryFolder& f) { std::filesystem::remove(f.path() / "data/bumpmap.raw"); },
       "Error opening raw data data/bumpmap.raw!", unreadable("data/bumpmap.raw", ENOENT), 1},
      {"a bump frame that is a folder",
       [](const TemporaryFolder& f) {
         // The file has to go first, as create_directory fails on a path that a regular file
         // holds. The name then exists but can't be read as a file, so the reason is EISDIR and
         // not ENOENT.
         std::filesystem::remove(f.path() / "data/bump2.raw");
         std::filesystem::create_directory(f.path() / "data/bump2.raw");
       },
       "Error opening raw data data/bump2.raw!", unreadable("data/bump2.raw", EISDIR), 1},
      {"missing flare",
       [](const TemporaryFolder& f) { std::filesystem::remove(f.path() / "data/flare.raw"); },
       "Error opening raw data data/flare.raw!", unreadable("data/flare.raw", ENOENT), 1},
      {"objects load before raw files",
       [=](const TemporaryFolder& f) {
         // Two faults at once: only the object's message is expected, which shows that the run
         // ended before the flare was looked for.
         std::filesystem::remove(f.path() / "data/flare.raw");
         f.write("data/quorvane.x", objectFileText(longHeaderLine));
       },
       "Invalid object!\n", longHeader, 1},
  };
}

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const StartupCase& c) { return out << c.name; }

class StartupData : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupData, MessagesAndStatusesOfTheProgram) {
  const StartupCase& c = GetParam();
  // The design's message on standard output, and on standard error the file, the line and
  // the reason.
  TemporaryFolder folder;
  // The order matters: breakData removes or overwrites files that this call has to create first,
  // and writing the scene afterwards would repair the damage.
  writeSmallScene(folder);
  c.breakData(folder);
  const RunResult r = runProgram({QUORVANE_EXE}, folder.path().string());
  // Checked apart from the status, so that a hanging program is reported as such.
  EXPECT_FALSE(r.timedOut) << c.name;
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupData, testing::ValuesIn(startupCases()), NamedCase());

// Run from a folder without data/: after the design's message, where relative paths start.
TEST(Startup, RunFromAFolderWithoutTheDataSaysWhereDataIsRead) {
  const TemporaryFolder folder;
  const RunResult r = runProgram({QUORVANE_EXE}, folder.path().string());
  EXPECT_EQ(r.out, "Unable to open data/quorvane.x\n");
  // The path is made canonical because the temporary folder may be reached through a symbolic
  // link, while the program names its current folder with links resolved.
  EXPECT_EQ(r.err, "quorvane: data/quorvane.x: " + std::string(std::strerror(ENOENT)) +
                       "\nquorvane: data/ is read relative to the current folder (" +
                       std::filesystem::canonical(folder.path()).string() +
                       "); run from the folder that holds data/\n");
  EXPECT_EQ(r.status, 1);
}
}  // namespace

namespace {
// Output and error into one pipe, as on a console or with 2>&1: the line added after a
// design message without a line end starts a line of its own; the design's bytes stay.
TEST(Startup, AnAddedLineNeverContinuesADesignMessage) {
  // Both names lead to the raw-file message, which ends in "!" without a line end, so the added
  // line has to bring its own.
  for (const char* raw : {"data/bump1.raw", "data/flare.raw"}) {
    TemporaryFolder folder;
    writeSmallScene(folder);
    std::filesystem::remove(folder.path() / raw);
    const std::string dir = folder.path().string();
    // The child is set up by hand here because both streams must share one pipe, which keeps their
    // bytes in the order written; r.out then holds the two together.
    const RunResult r = runInChild([&] {
      // Standard error becomes a copy of standard output before the exec, and the program inherits
      // both. The codes 126 and 127 differ from the expected 1, so a failed set-up or exec can't
      // pass for a refused start. _exit leaves the child without running the test process's exit
      // handlers.
      if (chdir(dir.c_str()) != 0 || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) _exit(126);
      // Returns only on failure. The list's end is cast because a bare null constant passed to a
      // variadic function need not have a pointer's type.
      execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
      _exit(127);
    });
    EXPECT_EQ(r.status, 1) << raw;
    // The "\n" after "!" belongs to the added line, not to the message before it.
    EXPECT_EQ(r.out, std::string("Error opening raw data ") + raw + "!\nquorvane: " + raw + ": " +
                         std::strerror(ENOENT) + "\n");
  }
}
}  // namespace

namespace {
// A value a variable does not take: one line naming it, status 1, and the folder left as
// it was (not even the spline file made).
TEST(Startup, ValuesTheVariablesDoNotTakeAreRefusedBeforeAnything) {
  struct Case {
    const char* variable;
    const char* value;
    std::string err;
  };
  // Several values are near misses: the wrong letter case, a trailing space, and 0 and 9 just
  // outside 1 to 8. They pin down that names match exactly and that numbers are neither trimmed
  // nor clamped.
  const Case cases[] = {
      {"QUORVANE_SIMD", "avx",
       "quorvane: QUORVANE_SIMD must be scalar, sse2 or avx2, not \"avx\"\n"},
      {"QUORVANE_SIMD", "AVX2",
       "quorvane: QUORVANE_SIMD must be scalar, sse2 or avx2, not \"AVX2\"\n"},
      {"QUORVANE_RESOLUTION", "3x",
       "quorvane: QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"3x\"\n"},
      {"QUORVANE_RESOLUTION", "2X",
       "quorvane: QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"2X\"\n"},
      {"QUORVANE_RESOLUTION", "640x400",
       "quorvane: QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"640x400\"\n"},
      {"QUORVANE_THREADS", "0",
       "quorvane: QUORVANE_THREADS must be a whole number from 1 to 8, not \"0\"\n"},
      {"QUORVANE_THREADS", "9",
       "quorvane: QUORVANE_THREADS must be a whole number from 1 to 8, not \"9\"\n"},
      {"QUORVANE_THREADS", "2 ",
       "quorvane: QUORVANE_THREADS must be a whole number from 1 to 8, not \"2 \"\n"},
      {"QUORVANE_FRAMES", "all",
       "quorvane: QUORVANE_FRAMES must be FIRST-LAST or FIRST- (frames counted from 0), not "
       "\"all\"\n"},
  };
  for (const Case& c : cases) {
    // Playing and recording must refuse alike, so each value runs once without an argument and
    // once with "rec".
    for (const bool record : {false, true}) {
      TemporaryFolder folder;
      writeSmallScene(folder);
      // Removed so that the check at the end of the loop means something: if the file exists then,
      // the run made it.
      std::filesystem::remove(folder.path() / "data/quorvane.spl");
      std::vector<std::string> args{QUORVANE_EXE};
      if (record) args.emplace_back("rec");
      const RunResult r = runProgram(args, folder.path().string(), "     \x1b",
                                     {{c.variable, c.value}, {"QUORVANE_DISPLAY", "none"}});
      EXPECT_EQ(r.status, 1) << c.value;
      EXPECT_EQ(r.out, "") << c.value;
      EXPECT_EQ(r.err, c.err) << c.value;
      EXPECT_FALSE(std::filesystem::exists(folder.path() / "data/quorvane.spl")) << c.value;
    }
  }
  // Every name the variable takes runs, and so does an empty value.
  for (const char* value : {"scalar", "sse2", "avx2", ""}) {
    // A fresh folder for each value, so nothing an earlier run left can affect the next.
    TemporaryFolder folder;
    writeSmallScene(folder);
    const RunResult r = runProgram({QUORVANE_EXE}, folder.path().string(), "",
                                   {{"QUORVANE_SIMD", value}, {"QUORVANE_DISPLAY", "none"}});
    // Only the status is compared; standard error is shown to explain a failure.
    EXPECT_EQ(r.status, 0) << value << ": " << r.err;
  }
}
}  // namespace
