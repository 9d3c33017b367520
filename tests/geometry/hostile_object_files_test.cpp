// Hostile object files on the real executable: each gives its message and status, or plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "support/object_file_fixture.h"
#include "support/small_scene.h"

namespace {
namespace fs = std::filesystem;

using Placement = DataPlacement;

// Puts a kept broken file in place of the face object.
Placement brokenFace(const char* name) { return keptBrokenFile(name, "quorvane.x"); }

Placement faceText(std::string text) { return dataText("quorvane.x", std::move(text)); }

std::string tinyWith(void (*change)(ObjectFile&)) {
  ObjectFile object = tinyObject();
  change(object);
  return objectFileText(object);
}

TEST(HostileObjectFiles, MessageAndStatusOfTheProgram) {
  const std::string invalid = "Invalid object!\n";
  const struct {
    const char* name;
    Placement place;
    std::string out;
    int status;
  } cases[] = {
      {"empty file", brokenFace("empty.x"), invalid, 1},
      {"the header and nothing else", brokenFace("header_only.x"), invalid, 1},
      {"cut short in the header", brokenFace("cut_in_header.x"), invalid, 1},
      {"cut short in the normals", brokenFace("cut_in_normals.x"), invalid, 1},
      {"twenty bytes asking for a billion vertices", brokenFace("huge_vertex_count.x"), invalid, 1},
      {"vertex count beyond 32 bits", brokenFace("vertex_count_beyond_32_bits.x"), invalid, 1},
      {"negative vertex count", brokenFace("negative_vertex_count.x"), invalid, 1},
      {"face count the file cannot hold", brokenFace("huge_face_count.x"), invalid, 1},
      {"negative face count", brokenFace("negative_face_count.x"), invalid, 1},
      {"nan as a coordinate", brokenFace("nan_coordinate.x"), invalid, 1},
      {"inf as a normal", brokenFace("inf_normal.x"), invalid, 1},
      {"1e39 as a coordinate", brokenFace("coordinate_1e39.x"), invalid, 1},
      {"face index past the last vertex", brokenFace("index_past_end.x"), invalid, 1},
      {"face index beyond 32 bits", brokenFace("index_beyond_32_bits.x"), invalid, 1},
      {"no capital N after the faces", brokenFace("no_capital_n.x"), invalid, 1},
      {"NUL bytes in place of a coordinate", brokenFace("nul_in_vertex_list.x"), invalid, 1},
      {"binary garbage", brokenFace("binary_garbage.x"), invalid, 1},
      {"a 4-point face", brokenFace("four_point_face.x"), "Only 3-point faces are allowed!\n\n", 1},
      {"a 100,000-character header line",
       faceText(tinyWith([](ObjectFile& o) { o.header[2].assign(100000, 'h'); })), invalid, 1},
      {"a 100,000-character tail on the last vertex line",
       faceText(tinyWith([](ObjectFile& o) { o.vertexLineTail.assign(100000, ' '); })), invalid, 1},
      {"NUL bytes in a skipped header line are no error",
       faceText(tinyWith([](ObjectFile& o) { o.header[3] = std::string("a\0\0b", 4); })), "", 0},
      {"coordinates at the ends of the float range play", brokenFace("extreme_coordinates.x"), "",
       0},
      {"a face with no vertices and no faces plays", faceText(tinyWith([](ObjectFile& o) {
         o.vertices.clear();
         o.faces.clear();
       })),
       "", 0},
      {"a folder",
       [](const TemporaryFolder& f) {
         fs::remove(f.path() / "data/quorvane.x");
         fs::create_directory(f.path() / "data/quorvane.x");
       },
       "Unable to open data/quorvane.x\n", 1},
      // Only a regular file is read: an endless device is never opened.
      {"an endless device",
       [](const TemporaryFolder& f) {
         fs::remove(f.path() / "data/quorvane.x");
         fs::create_symlink("/dev/zero", f.path() / "data/quorvane.x");
       },
       "Unable to open data/quorvane.x\n", 1},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    writeSmallScene(folder);
    c.place(folder);
    const RunResult r = runPlayModeIn(folder);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err;
  }
}
}  // namespace
