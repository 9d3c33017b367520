// quorvane-import on the formats read through the model library: real models of every format,
// small scenes that show how meshes are placed and joined, and bad files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/import_fixture.h"

namespace {

// Where Debian's assimp-testmodels package puts its models.
const std::filesystem::path testModels = "/usr/share/assimp/models";

// The cube of the OBJ tests as an ASCII STL: every facet repeats its corners
// and gives its side's normal.
std::string cubeStl() {
  const int corners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  struct Side {
    int quad[4];
    int normal[3];
  };
  const Side sides[6] = {{{0, 3, 2, 1}, {0, 0, -1}}, {{4, 5, 6, 7}, {0, 0, 1}},
                         {{0, 1, 5, 4}, {0, -1, 0}}, {{3, 7, 6, 2}, {0, 1, 0}},
                         {{0, 4, 7, 3}, {-1, 0, 0}}, {{1, 2, 6, 5}, {1, 0, 0}}};
  std::string text = "solid cube\n";
  char line[80];
  for (const Side& side : sides)
    for (int half = 0; half < 2; ++half) {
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
  ASSERT_EQ(mesh.vertexCount, 8);
  ASSERT_EQ(mesh.faceCount, 12);
  expectPlacedForTheDefaultCamera(mesh, false);
  for (const MeshVertex& v : mesh.modelVertices) {
    const float p[3] = {v.x, v.y, v.z}, n[3] = {v.nx, v.ny, v.nz};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(std::fabs(n[k]), 0.57735, 1e-5);
      EXPECT_EQ(n[k] > 0, p[k] > 0) << "axis " << k;
    }
  }
}

TEST(ImportFormats, MirroredInstancesArePlacedJoinedAndFacingTheirNormals) {
  const Mesh mesh = importAndLoad(mirroredPairDae, {}, "pair.dae");
  ASSERT_EQ(mesh.vertexCount, 6);
  ASSERT_EQ(mesh.faceCount, 4);
  expectPlacedForTheDefaultCamera(mesh, true);
  expectFacingTheCamera(mesh);
}

struct RealModel {
  const char* format;
  const char* path;  // under testModels
  int vertexCount, faceCount;
};

TEST(ImportFormats, RealModelsOfEveryFormatLoadBackPlaced) {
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
    const RunResult run = runImport(folder, {(testModels / model.path).string(), "face.x"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "face.x: " + std::to_string(model.vertexCount) + " vertices, " +
                           std::to_string(model.faceCount) + " triangles\n");
    Mesh mesh;
    ASSERT_EQ(readMeshFile(mesh, (folder / "face.x").c_str()), MeshLoadError::none);
    EXPECT_EQ(mesh.vertexCount, model.vertexCount);
    EXPECT_EQ(mesh.faceCount, model.faceCount);
    expectPlacedForTheDefaultCamera(mesh, false);
  }
}

}  // namespace
