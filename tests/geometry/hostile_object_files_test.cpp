// Hostile object files on the real executable: each gives its message, the line that says
// where and why, and its status, or plays.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/object_file_fixture.h"
#include "support/small_scene.h"

namespace {
namespace fs = std::filesystem;

using Placement = DataPlacement;

// Puts a kept broken file in place of the face object.
Placement brokenFace(const char* name) { return keptBrokenFile(name, "quorvane.x"); }

// The text is taken by value and moved on, so a row that builds a 100,000-character line hands the
// string over without another copy here.
Placement faceText(std::string text) { return dataText("quorvane.x", std::move(text)); }

// Each call starts from a new tinyObject(), changes its fields and only then turns it into text,
// so one row's change can't reach another row. The parameter is a plain function pointer: a lambda
// passed here must capture nothing.
std::string tinyWith(void (*change)(ObjectFile&)) {
  ObjectFile object = tinyObject();
  change(object);
  return objectFileText(object);
}

// The rows below fill this by position, so the order of the fields matters. All three results are
// compared whole, which means a missing newline or an extra line fails the case.
struct HostileObjectCase {
  const char* name;
  Placement place;
  std::string out;
  int status;
  std::string err;  // the line after a refusal: where in the file and why
};

std::vector<HostileObjectCase> hostileObjectCases() {
  const std::string invalid = "Invalid object!\n";
  // Ends at the colon because a row goes on with either a line number or, when the trouble is the
  // file as a whole, a space and the reason.
  const std::string face = "quorvane: data/quorvane.x:";
  // A row that plays expects this in err, with out empty and status 0: the line is written to the
  // error stream even when nothing is wrong.
  const std::string played = "DOS MEM: 9f00:0000\n";
  return {
      {"empty file", brokenFace("empty.x"), invalid, 1, face + " the file is empty\n"},
      {"the header and nothing else", brokenFace("header_only.x"), invalid, 1,
       face + "9: the file ends at the vertex count\n"},
      {"cut short in the header", brokenFace("cut_in_header.x"), invalid, 1,
       face + "3: the file ends in the 9 header lines\n"},
      {"cut short in the normals", brokenFace("cut_in_normals.x"), invalid, 1,
       face + "21: the file ends at the normal of vertex 1\n"},
      {"twenty bytes asking for a billion vertices", brokenFace("huge_vertex_count.x"), invalid, 1,
       face + "10: the vertex count 1000000000 is more than the rest of the file can hold\n"},
      {"vertex count beyond 32 bits", brokenFace("vertex_count_beyond_32_bits.x"), invalid, 1,
       face + "10: the vertex count: \"99999999999\" is not a 32-bit whole number\n"},
      {"negative vertex count", brokenFace("negative_vertex_count.x"), invalid, 1,
       face + "10: the vertex count -4 is negative\n"},
      {"face count the file cannot hold", brokenFace("huge_face_count.x"), invalid, 1,
       face + "15: the face count 2147483647 is more than the rest of the file can hold\n"},
      {"negative face count", brokenFace("negative_face_count.x"), invalid, 1,
       face + "15: the face count -2 is negative\n"},
      {"nan as a coordinate", brokenFace("nan_coordinate.x"), invalid, 1,
       face + "12: vertex 1: \"nan\" is not a number a float can hold\n"},
      {"inf as a normal", brokenFace("inf_normal.x"), invalid, 1,
       face + "22: the normal of vertex 2: \"-inf\" is not a number a float can hold\n"},
      {"1e39 as a coordinate", brokenFace("coordinate_1e39.x"), invalid, 1,
       face + "13: vertex 2: \"1e39\" is not a number a float can hold\n"},
      {"face index past the last vertex", brokenFace("index_past_end.x"), invalid, 1,
       face + "17: face 1 names vertex 4; the mesh has 4\n"},
      {"face index beyond 32 bits", brokenFace("index_beyond_32_bits.x"), invalid, 1,
       face + "16: face 0: \"99999999999\" is not a 32-bit whole number\n"},
      {"no capital N after the faces", brokenFace("no_capital_n.x"), invalid, 1,
       face + "23: no capital N after the face list: the normals follow the first one\n"},
      {"NUL bytes in place of a coordinate", brokenFace("nul_in_vertex_list.x"), invalid, 1,
       face + "12: vertex 1: \"\\x00\\x00\\x00\" is not a number a float can hold\n"},
      {"binary garbage", brokenFace("binary_garbage.x"), invalid, 1,
       face + "1: a header line is longer than 78 characters\n"},
      {"a 4-point face", brokenFace("four_point_face.x"), "Only 3-point faces are allowed!\n\n", 1,
       face + "17: face 1 has 4 points; only triangles are allowed\n"},
      {"a 100,000-character header line",
       faceText(tinyWith([](ObjectFile& o) { o.header[2].assign(100000, 'h'); })), invalid, 1,
       face + "3: a header line is longer than 78 characters\n"},
      {"a 100,000-character tail on the last vertex line",
       faceText(tinyWith([](ObjectFile& o) { o.vertexLineTail.assign(100000, ' '); })), invalid, 1,
       face + "14: the rest of the last vertex line: the line is longer than 78 characters\n"},
      {"NUL bytes in a skipped header line are no error",
       faceText(tinyWith([](ObjectFile& o) { o.header[3] = std::string("a\0\0b", 4); })), "", 0,
       played},
      {"coordinates at the ends of the float range play", brokenFace("extreme_coordinates.x"), "",
       0, played},
      {"a face with no vertices and no faces plays", faceText(tinyWith([](ObjectFile& o) {
         // Both lists are emptied together, since a face left behind would name a vertex the mesh
         // doesn't have, and that is refused.
         o.vertices.clear();
         o.faces.clear();
       })),
       "", 0, played},
      {"a folder",
       [](const TemporaryFolder& f) {
         // The name has to be free before the folder can be made; remove just returns false if
         // nothing is there.
         fs::remove(f.path() / "data/quorvane.x");
         fs::create_directory(f.path() / "data/quorvane.x");
       },
       "Unable to open data/quorvane.x\n", 1, face + " " + std::strerror(EISDIR) + "\n"},
      // Only a regular file is read: an endless device is never opened.
      {"an endless device",
       [](const TemporaryFolder& f) {
         // create_symlink fails on a name that exists, so the file goes first.
         fs::remove(f.path() / "data/quorvane.x");
         fs::create_symlink("/dev/zero", f.path() / "data/quorvane.x");
       },
       "Unable to open data/quorvane.x\n", 1, face + " not a regular file\n"},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be shown as a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& out, const HostileObjectCase& c) { return out << c.name; }

class HostileObjectFiles : public testing::TestWithParam<HostileObjectCase> {};

// Each case builds its own folder and scene, so the cases can run in any order or alone.
TEST_P(HostileObjectFiles, MessageAndStatusOfTheProgram) {
  const HostileObjectCase& c = GetParam();
  TemporaryFolder folder;
  writeSmallScene(folder);
  // Comes after the scene is written, so that the hostile file is the one left in place, and
  // before the run that reads it.
  c.place(folder);
  const RunResult r = runPlayModeIn(folder);
  // EXPECT, not ASSERT, so one run shows every difference; the status check adds the error text,
  // which usually tells why the status is wrong.
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(r.err, c.err) << c.name;
  EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err;
}

// ValuesIn copies the rows, so the temporary vector may go once the suite is registered.
INSTANTIATE_TEST_SUITE_P(Cases, HostileObjectFiles, testing::ValuesIn(hostileObjectCases()),
                         NamedCase());
}  // namespace
