// Start-up on the real executable: each broken data file gives its message and exit status.
#include <gtest/gtest.h>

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
  ObjectFile object = stripObject(2);
  object.faces = {{"0", "1", "1"}};
  return objectFileText(object);
}

struct StartupCase {
  const char* name;
  std::function<void(const TemporaryFolder&)> breakData;
  std::string out;
  std::string err;  // after a refused file: the line that says which, where and why
  int status;
};

TEST(Startup, ATwoVertexCarrierLoadsByItself) {
  Mesh mesh;
  std::istringstream in(twoVertexObject());
  EXPECT_EQ(parseMesh(mesh, in), MeshLoadError::none);
}

std::vector<StartupCase> startupCases() {
  ObjectFile fourPointFace = tinyObject();
  fourPointFace.faces[1] = {"0", "1", "2", "3"};
  ObjectFile longHeaderLine = tinyObject();
  longHeaderLine.header[0].assign(79, 'h');
  const std::string played = "DOS MEM: 9f00:0000\n";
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
         std::filesystem::remove(f.path() / "data/bump2.raw");
         std::filesystem::create_directory(f.path() / "data/bump2.raw");
       },
       "Error opening raw data data/bump2.raw!", unreadable("data/bump2.raw", EISDIR), 1},
      {"missing flare",
       [](const TemporaryFolder& f) { std::filesystem::remove(f.path() / "data/flare.raw"); },
       "Error opening raw data data/flare.raw!", unreadable("data/flare.raw", ENOENT), 1},
      {"objects load before raw files",
       [=](const TemporaryFolder& f) {
         std::filesystem::remove(f.path() / "data/flare.raw");
         f.write("data/quorvane.x", objectFileText(longHeaderLine));
       },
       "Invalid object!\n", longHeader, 1},
  };
}

std::ostream& operator<<(std::ostream& out, const StartupCase& c) { return out << c.name; }

class StartupData : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupData, MessagesAndStatusesOfTheProgram) {
  const StartupCase& c = GetParam();
  // The design's message on standard output, and on standard error the file, the line and
  // the reason.
  TemporaryFolder folder;
  writeSmallScene(folder);
  c.breakData(folder);
  const RunResult r = runProgram({QUORVANE_EXE}, folder.path().string());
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
  EXPECT_EQ(r.err, "quorvane: data/quorvane.x: " + std::string(std::strerror(ENOENT)) +
                       "\nquorvane: data/ is read relative to the current folder (" +
                       std::filesystem::canonical(folder.path()).string() +
                       "); run from the folder that holds data/\n");
  EXPECT_EQ(r.status, 1);
}
}  // namespace
