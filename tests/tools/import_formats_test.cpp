// quorvane-import on the formats read through the model library: real models of every format,
// small scenes that show how meshes are placed and joined, and bad files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hostile_models.h"
#include "support/import_fixture.h"

namespace {

using namespace std::string_literals;

// Where Debian's assimp-testmodels package puts its models.
const std::filesystem::path testModels = "/usr/share/assimp/models";

// The cube of the OBJ tests as an ASCII STL: every facet repeats its corners
// and gives its side's normal.
std::string cubeStl() {
  // Corners 0 to 3 go round the bottom at z = -1 and 4 to 7 round the top in the same order, so
  // corner k + 4 stands directly above corner k. The side table below relies on this numbering.
  const int corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  struct Side {
    int quad[4];
    int normal[3];
  };
  // Each quad is listed counterclockwise as seen from outside, so its winding agrees with the
  // normal beside it: for {0, 3, 2, 1}, edge 0 to 3 crossed with edge 3 to 2 points along -z.
  // Reordering the corners of a side would make its winding and its stated normal disagree.
  const Side sides[6] = {{{0, 3, 2, 1}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}},
                         {{0, 1, 5, 4}, {0, -1, 0}}, {{3, 7, 6, 2}, {0, 1, 0}},
                         {{0, 4, 7, 3}, {-1, 0, 0}}, {{1, 2, 6, 5}, {1, 0, 0}}};
  std::string text = "solid cube\n";
  char line[80];
  for (const Side& side : sides)
    for (int half = 0; half < 2; ++half) {
      // Splits the quad into a fan around its first corner: half 0 takes entries 0, 1, 2 and half
      // 1 takes 0, 2, 3. The bottom side {0, 3, 2, 1} becomes triangles 0 3 2 and 0 2 1, both with
      // the quad's winding.
      const int t[3] = {side.quad[0], side.quad[1 + half], side.quad[2 + half]};
      std::snprintf(line, sizeof line, "facet normal %d %d %d\n outer loop\n", side.normal[0],
                    side.normal[1], side.normal[2]);
      text += line;
      for (int k : t) {
        std::snprintf(line, sizeof line, "  vertex %d %d %d\n", corners[k][0], corners[k][1],
                      corners[k][2]);
        text += line;
      }
      text += " endloop\nendfacet\n";
    }
  return text + "endsolid cube\n";
}

// One quad facing +z, placed twice: as it is and mirrored in x. The two
// share an edge, so its two corners are joined, and the mirrored one's
// winding must be turned back to keep it facing the way its normals do.
const char* mirroredPairDae = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><up_axis>Y_UP</up_axis></asset>
  <library_geometries>
    <geometry id="quad">
      <mesh>
        <source id="positions">
          <float_array id="positions-array" count="12">0 0 0 1 0 0 1 1 0 0 1 0</float_array>
          <technique_common>
            <accessor source="#positions-array" count="4" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <source id="normals">
          <float_array id="normals-array" count="3">0 0 1</float_array>
          <technique_common>
            <accessor source="#normals-array" count="1" stride="3">
              <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="vertices"><input semantic="POSITION" source="#positions"/></vertices>
        <triangles count="2">
          <input semantic="VERTEX" source="#vertices" offset="0"/>
          <input semantic="NORMAL" source="#normals" offset="1"/>
          <p>0 0 1 0 2 0 0 0 2 0 3 0</p>
        </triangles>
      </mesh>
    </geometry>
  </library_geometries>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="as-it-is"><instance_geometry url="#quad"/></node>
      <node id="mirrored"><scale>-1 1 1</scale><instance_geometry url="#quad"/></node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

TEST(ImportFormats, StlFacetsAreJoinedAtTheirCornersAndTheirNormalsMeetThere) {
  const Mesh mesh = importAndLoad(cubeStl(), {}, "cube.stl");
  // Twelve facets write 36 corners, which must come down to the cube's 8. Corners are therefore
  // joined by position even though the facets meeting there carry different normals.
  ASSERT_EQ(mesh.vertexCount, 8);
  ASSERT_EQ(mesh.faceCount, 12);
  expectPlacedForTheDefaultCamera(mesh, false);
  for (const MeshVertex& v : mesh.modelVertices) {
    const float p[3] = {v.x, v.y, v.z}, n[3] = {v.nx, v.ny, v.nz};
    for (int k = 0; k < 3; ++k) {
      // 0.57735 is 1/sqrt(3), the three sides at a corner counting equally. The diagonals make
      // this a real check: corner 1 lies in one triangle of the -z side, one of the -y side and
      // two of the +x side, so simply adding up triangle normals would give 0.408, 0.408 and
      // 0.816.
      EXPECT_NEAR(std::fabs(n[k]), 0.57735, 1e-5);
      // The cube is centred on the origin once placed, so an outward normal has the sign of the
      // corner's own coordinate on each axis. This would not hold for a cube left off centre.
      EXPECT_EQ(n[k] > 0, p[k] > 0) << "axis " << k;
    }
  }
}

TEST(ImportFormats, MirroredInstancesArePlacedJoinedAndFacingTheirNormals) {
  const Mesh mesh = importAndLoad(mirroredPairDae, {}, "pair.dae");
  // Two quads of 4 corners share the two at x = 0, which the mirroring leaves where they are, so 8
  // corners become 6. The two triangles of each quad remain, which makes 4 faces.
  ASSERT_EQ(mesh.vertexCount, 6);
  ASSERT_EQ(mesh.faceCount, 4);
  expectPlacedForTheDefaultCamera(mesh, true);
  expectFacingTheCamera(mesh);
}

// The counts are those of the imported mesh, after corners are joined. The binary STL spider
// stores 3 corners for each of its 1312 facets, 3936 in all, and must come down to the same 722
// vertices as the FBX spider.
struct RealModel {
  const char* format;
  const char* path;  // under testModels
  int vertexCount, faceCount;
};

TEST(ImportFormats, RealModelsOfEveryFormatLoadBackPlaced) {
  // A machine without the models skips the test instead of failing it. Only the folder is looked
  // for, so a single model absent from an existing folder does not lead to a skip.
  if (!std::filesystem::is_directory(testModels))
    GTEST_SKIP() << "no " << testModels << ": the assimp-testmodels package is not installed";
  const RealModel models[] = {
      {"glTF, its buffer in a file beside it", "glTF2/BoxTextured-glTF/BoxTextured.gltf", 8, 12},
      {"binary glTF", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 8, 12},
      {"binary STL", "STL/Spider_binary.stl", 722, 1312},
      {"PLY", "PLY/Wuson.ply", 2117, 3732},
      {"FBX", "FBX/spider.fbx", 722, 1312},
      {"COLLADA", "Collada/duck.dae", 2108, 4212},
  };
  for (const RealModel& model : models) {
    SCOPED_TRACE(model.format);
    TemporaryFolder folder;
    // The model is named by its full path and the output by a name relative to the temporary
    // folder. The glTF buffer thus has to be found beside its model and not in the working folder,
    // and the line printed below begins with the output name as it was given.
    const RunResult run = runImport(folder, {(testModels / model.path).string(), "face.x"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "face.x: " + std::to_string(model.vertexCount) + " vertices, " +
                           std::to_string(model.faceCount) + " triangles\n");
    Mesh mesh;
    // Reading the file back checks what was really written; the printed counts alone would not
    // show that the file loads.
    ASSERT_EQ(readMeshFile(mesh, (folder / "face.x").c_str()), MeshLoadError::none);
    EXPECT_EQ(mesh.vertexCount, model.vertexCount);
    EXPECT_EQ(mesh.faceCount, model.faceCount);
    expectPlacedForTheDefaultCamera(mesh, false);
  }
}

// A binary FBX of one record holding one array of doubles, as its header gives it.
std::string fbxWithArray(std::uint32_t values, std::uint32_t encoding, std::uint32_t stored) {
  // The length is passed explicitly because the signature contains zero bytes, and a string built
  // from the bare literal would stop at the first. It is 20 characters of text and 3 bytes after
  // them.
  std::string file("Kaydara FBX Binary  \0\x1a\0", 23);
  const auto u32 = [&](std::uint32_t v) {
    // Appends the low byte first, whatever the byte order of the machine. The shift binds tighter
    // than the mask, so one byte is taken at a time.
    for (int k = 0; k < 4; ++k) file += static_cast<char>(v >> (8 * k) & 0xff);
  };
  u32(7400);
  const std::string name = "Vertices";
  // The 13 bytes before the payload are the type letter and three 32-bit fields: the value count,
  // the encoding and the stored size. With 16 stored bytes the property takes 29.
  const std::uint32_t propertyBytes = 13 + stored;
  // The record gives its end as an offset from the start of the file, worked out before these four
  // bytes are appended. The 13 here is the record header, three 32-bit fields and the name's
  // length byte. For 16 stored bytes that is 27 + 13 + 8 + 29 = 77, exactly where the payload
  // ends.
  u32(static_cast<std::uint32_t>(file.size() + 13 + name.size() + propertyBytes));
  u32(1);
  u32(propertyBytes);
  file += static_cast<char>(name.size());
  file += name + "d";
  u32(values);
  u32(encoding);
  u32(stored);
  // The payload is filler of exactly the stored size, so the offsets and lengths stay consistent
  // and the claimed value count can be wrong on its own.
  file += std::string(stored, '\x78');
  // An empty record of 13 zero bytes, the size of a record header, ends the list of records.
  return file + std::string(13, '\0');
}

// A binary PLY triangle whose one face lists the given number of corners.
std::string plyTriangleListing(std::uint32_t corners) {
  std::string file =
      "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
      "property float y\nproperty float z\nelement face 1\n"
      "property list uint int vertex_indices\nend_header\n";
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // The floats are copied as they lie in memory, which matches the header's little endian format
  // on a little-endian machine. The corner count below is written byte by byte and does not depend
  // on that.
  file.append(reinterpret_cast<const char*>(positions), sizeof positions);
  for (int k = 0; k < 4; ++k) file += static_cast<char>(corners >> (8 * k) & 0xff);
  // Three indices follow whatever count was written. A count of 3 gives a well-formed triangle,
  // while 0xffffffff claims 4294967295 entries with 12 bytes left in the file.
  const std::int32_t indices[3] = {0, 1, 2};
  return file.append(reinterpret_cast<const char*>(indices), sizeof indices);
}

// glTF JSON with the given nodes and nothing else a scene needs.
std::string gltfWithNodes(const std::string& nodes) {
  // The nodes are pasted in as they are, so they must be separated by commas with none at the end.
  // The scene lists node 0 as its one root.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes +
         "]}";
}

std::string nodeChain(int depth) {
  // Node i names node i + 1 as its child and an empty node ends the chain, so there are depth + 1
  // nodes: nodeChain(2) links 0 to 1 to 2. A depth of 300 gives 301 levels, past the limit of 256.
  std::string nodes;
  for (int i = 0; i < depth; ++i) nodes += R"({"children":[)" + std::to_string(i + 1) + "]},";
  return nodes + "{}";
}

std::string manyNodes(int count) {
  // The nodes have no children, and gltfWithNodes puts just node 0 in the scene. Refusing 100001
  // of them thus shows that nodes outside the scene count towards the limit too.
  std::string nodes = "{}";
  for (int i = 1; i < count; ++i) nodes += ",{}";
  return nodes;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // Replaces the first occurrence. If the text sought is not there, find returns npos and replace
  // throws, so a case whose pattern no longer matches the scene fails instead of importing the
  // unchanged scene.
  return text.replace(text.find(from), from.size(), to);
}

struct BadScene {
  const char* name;
  std::string input;  // the file name; a folder when bytes is empty
  std::string bytes;
  std::string err;  // the whole of standard error, or where the library speaks its start
  // When set, err is just the expected start of the message, since the reason after it is worded
  // by the library and may vary.
  bool fromLibrary = false;
  std::uintmax_t holeAfter = 0;  // bytes of zeros that follow, as a hole taking no disk
};

TEST(ImportFormats, BadScenesAreRefusedByNameAndLeaveTheOutputAlone) {
  // Inputs with zero bytes need a length or the s suffix. In the zero byte case the literal is
  // also split after \0, because digits following it directly would be read as part of the octal
  // escape. The short binary STL has an 80-byte header and a count of 5 but no facets: 84 bytes
  // where 334 are due.
  const BadScene cases[] = {
      {"a format not read", "in.3ds", "3ds",
       "in.3ds: not a model format the importer reads (it reads .obj, .gltf, .glb, .stl, .ply, "
       ".fbx or .dae)\n"},
      {"a folder named as a model", "in.glb", "", "in.glb: not a regular file\n"},
      {"a file larger than the library is given", "in.stl", "solid big\n",
       "in.stl: larger than 256 MiB, more than the importer reads of a model\n", false,
       std::uintmax_t{257} << 20},
      {"garbage", "in.glb", std::string(500, '\x9c'), "in.glb: ", true},
      {"binary STL cut short", "in.stl", std::string(80, ' ') + std::string("\5\0\0\0", 4),
       "in.stl: ", true},
      {"a buffer that names an endless device", "in.gltf",
       R"({"asset":{"version":"2.0"},"buffers":[{"uri":"/dev/zero","byteLength":12}]})",
       "in.gltf: ", true},
      {"points and no faces", "in.ply",
       "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
       "property float z\nend_header\n0 0 0\n1 0 0\n",
       "in.ply: no faces\n"},
      {"a position that is not a number", "in.stl",
       "solid x\nfacet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
       "endloop\nendfacet\nendsolid x\n",
       "in.stl: a vertex position is not a finite number\n"},
      {"a face naming a vertex that is not there", "in.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
       "0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n",
       "in.ply: a face names a vertex the mesh lacks\n"},
      // What the library would loop on, run out of memory or stack on, or read outside of.
      {"PLY header that never ends", "in.ply", "ply\nformat ascii 1.0\nelement vertex 3\n",
       "in.ply: its header has no end_header line\n"},
      {"PLY of four billion vertices", "in.ply",
       "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nend_header\n0\n",
       "in.ply: its element vertex of 4000000000 entries cannot fit in the file\n"},
      {"PLY text face counting more corners than its line holds", "in.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uint int vertex_indices\nend_header\n"
       "0 0 0\n1 0 0\n0 1 0\n4000000000 0 1 2\n",
       "in.ply: a list in element face of 4000000000 entries cannot fit in its line\n"},
      {"PLY line ended by a zero byte, as the library ends it", "in.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement face 1\nproperty list uint int vertex_indices\n"
       "end_header\n0 0 0\n1 0 0\n0 1 0\0"
       "4000000000 1 2\n3 0 1 2\n"s,
       "in.ply: a list in element face of 4000000000 entries cannot fit in its line\n"},
      {"the same under a name the library passes over for its content", "in.glb",
       "ply\nformat ascii 1.0\nelement vertex 4000000000\nproperty float x\nend_header\n0\n",
       "in.glb: its element vertex of 4000000000 entries cannot fit in the file\n"},
      {"PLY face of four billion corners", "in.ply", plyTriangleListing(0xffffffff),
       "in.ply: a list in element face of 4294967295 entries cannot fit in the file\n"},
      {"glTF nested too deep", "in.gltf",
       R"({"asset":{"version":"2.0"},"deep":)" + std::string(100, '[') + std::string(100, ']') +
           "}",
       "in.gltf: its JSON nests deeper than 64 levels\n"},
      {"glTF node tree too deep", "in.gltf", gltfWithNodes(nodeChain(300)),
       "in.gltf: its node tree is deeper than 256 levels\n"},
      {"glTF of more nodes than the library is given", "in.gltf", gltfWithNodes(manyNodes(100001)),
       "in.gltf: its node trees unfold into more than 100000 nodes\n"},
      {"glTF nodes inside each other", "in.gltf",
       gltfWithNodes(R"({"children":[1]},{"children":[2]},{"children":[0]})"),
       "in.gltf: its nodes hold one another in a loop\n"},
      {"GLB chunk past the end", "in.glb",
       std::string("glTF\2\0\0\0\x1e\0\0\0\xf0\xff\xff\x0fJSON{}", 22),
       "in.glb: its JSON runs past the end of the file\n"},
      {"COLLADA accessor stride past its array", "in.dae",
       replaced(mirroredPairDae, R"(count="4" stride="3")", R"(count="4" stride="999999999")"),
       "in.dae: an accessor of 4 entries, stride 999999999, reads past the end of its array "
       "positions-array of 12 values\n"},
      {"COLLADA array whose count is not a number", "in.dae",
       replaced(mirroredPairDae, R"(id="normals-array" count="3")",
                R"(id="normals-array" count="x")"),
       "in.dae: an array's count is not a whole number\n"},
      {"COLLADA index list with a letter in it", "in.dae",
       replaced(mirroredPairDae, "<p>0 0 1", "<p>0 0 x1"),
       "in.dae: an index list <p> holds something other than numbers\n"},
      {"FBX model connected under itself", "in.fbx",
       "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n"
       "Objects:  {\n\tModel: 2000, \"Model::m\", \"Mesh\" {\n\t}\n}\n"
       "Connections:  {\n\tC: \"OO\", 2000, 2000\n\tC: \"OO\", 2000, 0\n}\n",
       "in.fbx: an FBX object is connected under itself\n"},
      {"FBX array claiming more than it inflates to", "in.fbx", fbxWithArray(1000000000, 1, 16),
       "in.fbx: an FBX array claims 1000000000 values from 16 bytes\n"},
  };
  for (const BadScene& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    // Empty bytes stand for a folder under the model's name, so an empty file cannot be written as
    // a case in this table.
    if (c.bytes.empty())
      std::filesystem::create_directory(folder / c.input);
    else
      folder.write(c.input, c.bytes);
    // Growing the file fills it with zeros. The large case becomes 10 bytes of text and 257 MiB
    // after them, just over the 256 MiB limit, without that much being written.
    if (c.holeAfter != 0)
      std::filesystem::resize_file(folder / c.input, c.bytes.size() + c.holeAfter);
    folder.write("out.x", "the previous face\n");
    // Taken after the input and the old output are in place and before the run, so a temporary
    // file or a height map left behind by a refused import shows up as a difference.
    const auto entriesBefore = folderEntries(folder);
    const RunResult run = runImport(folder, {c.input, "out.x"});
    EXPECT_EQ(run.status, 1);
    if (c.fromLibrary) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix.
      EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
      // The extra 1 is the closing newline: at least one character of reason must stand between
      // the prefix and the end of the line.
      EXPECT_GT(run.err.size(), c.err.size() + 1) << "no reason given";
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_EQ(run.err.back(), '\n');
    } else {
      EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(readWholeFile(folder / "out.x"), "the previous face\n");
    EXPECT_EQ(folderEntries(folder), entriesBefore);
  }
}

// Files the model library would crash on, or read for hours taking gigabytes, are refused
// before it sees them, in one line, and nothing in the folder is touched.
TEST(ImportFormats, HostileModelsAreRefusedBeforeTheLibraryReadsThem) {
  for (const HostileModel& model : hostileModels()) {
    SCOPED_TRACE(model.name);
    TemporaryFolder folder;
    const std::string input = "in." + model.extension;
    folder.write(input, model.bytes);
    folder.write("out.x", "the previous face\n");
    const auto entriesBefore = folderEntries(folder);
    const RunResult run = runImport(folder, {input, "out.x"});
    EXPECT_EQ(run.status, 1);
    // The message must start with the input's name and the reason listed with the model, but may
    // go on after it, unlike the whole-text comparison for the importer's own messages above.
    EXPECT_EQ(run.err.rfind(input + ": " + model.reason, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(readWholeFile(folder / "out.x"), "the previous face\n");
    EXPECT_EQ(folderEntries(folder), entriesBefore);
  }
}

// The extras and extensions of nodes and scenes, which the library would read for days (their
// nesting) or hours (their length), are passed over: the model is imported.
TEST(ImportFormats, MetadataTheLibraryWouldBeLostInIsPassedOver) {
  for (const HostileModel& model : heavyMetadataModels()) {
    SCOPED_TRACE(model.name);
    TemporaryFolder folder;
    const std::string input = "in." + model.extension;
    folder.write(input, model.bytes);
    const RunResult run = runImport(folder, {input, "out.x"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Mesh mesh;
    ASSERT_EQ(readMeshFile(mesh, (folder / "out.x").c_str()), MeshLoadError::none);
    // A zero status would not show that the geometry survived the skipping, so the triangles are
    // counted in the file read back.
    EXPECT_EQ(mesh.faceCount, model.triangles);
    // The whole folder is compared, in name order: the object, the four maps written beside it and
    // the input, with no working file left over. Names starting with "in." sort between the maps
    // and out.x whatever the extension.
    EXPECT_EQ(folderEntries(folder),
              (std::vector<std::string>{"bump1.raw", "bump2.raw", "bump3.raw", "bumpmap.raw", input,
                                        "out.x"}));
  }
}

}  // namespace
