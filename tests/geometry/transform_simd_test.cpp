// The vector kernels of the mesh turn and the camera transform give the scalar words bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "geometry/simd_kernels.h"
#include "support/simd_paths.h"

namespace {
// A mesh whose vertices come from the given position distribution (every third
// vertex's words scaled by powers far apart), with a few
// special ones (NaN, infinite and huge coordinates); faces over random vertices,
// some naming vertices that do not exist (their keys must stay). Every word is
// set, so a word written by one path and not the other shows.
Mesh randomMesh(std::mt19937& random, int vertices, float spread) {
  std::uniform_real_distribution<float> position(-spread, spread), unit(-1.0f, 1.0f);
  // Magnitudes far apart make the order of every sum show in its rounding.
  const float scales[] = {1.0f, 1e-20f, 1e20f, 3.0f};
  std::uniform_int_distribution<int> scale(0, 3);
  Mesh mesh;
  for (int i = 0; i < vertices; ++i) {
    MeshVertex v;
    float* words = &v.x;
    for (int w = 0; w < 14; ++w)
      words[w] = position(random) * (i % 3 == 0 ? scales[scale(random)] : 1.0f);
    v.nx = unit(random);
    v.ny = unit(random);
    v.nz = unit(random);
    mesh.modelVertices.push_back(v);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  if (vertices > 5) {
    mesh.modelVertices[1].x = nan;
    mesh.modelVertices[2].z = inf;
    mesh.modelVertices[3].y = -3e38f;
    mesh.modelVertices[4].nz = nan;
  }
  mesh.viewVertices = mesh.modelVertices;
  std::uniform_int_distribution<std::int32_t> vertex(0, vertices + 2);  // a few out of range
  for (int f = 0; f < 2 * vertices; ++f) {
    MeshFace face{};
    for (std::int32_t& index : face.vertexIndex) index = vertex(random);
    face.normalZ = 5.0f;
    face.depth = -5.0f;
    mesh.faces.push_back(face);
  }
  if (vertices > 5) mesh.faces[3].vertexIndex[1] = -1;  // names no vertex, as a large unsigned
  mesh.vertexCount = vertices;
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  mesh.offsetX = position(random);
  mesh.offsetY = position(random);
  mesh.offsetZ = position(random);
  return mesh;
}

// Every word the same bits; a NaN may differ from another NaN in its payload,
// which depends on the order in which an instruction takes its operands and
// never reaches a picture (a NaN corner is never drawn, every NaN depth shares one key).
bool sameWords(const void* a, const void* b, std::size_t bytes) {
  for (std::size_t w = 0; w < bytes / sizeof(float); ++w) {
    float x, y;
    std::memcpy(&x, static_cast<const char*>(a) + w * sizeof(float), sizeof x);
    std::memcpy(&y, static_cast<const char*>(b) + w * sizeof(float), sizeof y);
    if (std::memcmp(&x, &y, sizeof x) != 0 && !(std::isnan(x) && std::isnan(y))) return false;
  }
  return true;
}

void expectSameBits(const Mesh& expected, const Mesh& actual) {
  ASSERT_EQ(expected.modelVertices.size(), actual.modelVertices.size());
  for (std::size_t i = 0; i < expected.modelVertices.size(); ++i) {
    ASSERT_TRUE(sameWords(&expected.modelVertices[i], &actual.modelVertices[i], sizeof(MeshVertex)))
        << "model vertex " << i;
    ASSERT_TRUE(sameWords(&expected.viewVertices[i], &actual.viewVertices[i], sizeof(MeshVertex)))
        << "view vertex " << i;
  }
  for (std::size_t f = 0; f < expected.faces.size(); ++f) {
    ASSERT_TRUE(sameWords(&expected.faces[f], &actual.faces[f], sizeof(MeshFace))) << "face " << f;
  }
}

// The turn and the transform of a mesh by one path's kernels, as rotateMesh
// and transformMesh apply them.
void rotateWith(const GeometryKernels& kernels, Mesh& mesh, float a, float b, float c) {
  kernels.rotateVertices(mesh.modelVertices.data(), mesh.modelVertices.size(),
                         makeRotation(a, b, c));
}
void transformWith(const GeometryKernels& kernels, Mesh& mesh, const Camera& camera) {
  const std::size_t count = mesh.modelVertices.size();
  kernels.transformVertices(mesh.modelVertices.data(), mesh.viewVertices.data(), count,
                            cameraTransform(mesh, camera, 600.0f));
  kernels.faceKeys(mesh.faces.data(), mesh.faces.size(), mesh.viewVertices.data(), count);
}

TEST(TransformSimd, TurnsAndTransformsLikeTheScalarPath) {
  forEachVectorPath(geometryKernels, [](SimdPath, const GeometryKernels& vector,
                                        const GeometryKernels& scalar) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> angle(-7.0f, 7.0f), place(-3.0f, 3.0f);
    struct Case {
      int vertices;
      float spread;
    };
    // Counts on and off a multiple of four; a face-sized mesh and a wide one.
    for (const Case& c : {Case{0, 1}, Case{3, 1}, Case{9, 2}, Case{64, 1.5f}, Case{203, 1e4f}}) {
      for (int round = 0; round < 4; ++round) {
        const Mesh start = randomMesh(random, c.vertices, c.spread);
        const float a = angle(random), b = angle(random), k = angle(random);
        const Camera camera{place(random), place(random), place(random),
                            angle(random), angle(random), angle(random)};
        Mesh expected = start, actual = start;
        rotateWith(scalar, expected, a, b, k);
        rotateWith(vector, actual, a, b, k);
        expectSameBits(expected, actual);
        transformWith(scalar, expected, camera);
        transformWith(vector, actual, camera);
        expectSameBits(expected, actual);
      }
    }
  });
}

TEST(TransformSimd, VertexAtCameraDepthZeroProjectsTheSame) {
  forEachVectorPath(geometryKernels,
                    [](SimdPath, const GeometryKernels& vector, const GeometryKernels& scalar) {
                      Mesh start;
                      for (float z : {0.0f, -0.0f, 1e-30f, 2.0f, 0.0f}) {
                        MeshVertex v{};
                        v.x = 1.0f;
                        v.y = -1.0f;
                        v.z = z;
                        start.modelVertices.push_back(v);
                      }
                      start.viewVertices = start.modelVertices;
                      Mesh expected = start, actual = start;
                      const Camera camera{0, 0, 0, 0, 0, 0};
                      transformWith(scalar, expected, camera);
                      transformWith(vector, actual, camera);
                      expectSameBits(expected, actual);
                      for (int i : {0, 1, 4})
                        EXPECT_TRUE(std::isinf(actual.viewVertices[i].screenX)) << i;
                    });
}

// Corners far apart that cancel: each face key's sums and products round differently in
// any other order, and every ordering of three of the four corners is a face (24 faces,
// three steps of eight).
TEST(TransformSimd, FaceKeysKeepTheOrderOfTheirSums) {
  forEachVectorPath(geometryKernels,
                    [](SimdPath, const GeometryKernels& vector, const GeometryKernels& scalar) {
                      Mesh start;
                      const float far[] = {1e20f, 1.0f, -1e20f, 3.0f};
                      for (int i = 0; i < 4; ++i) {
                        MeshVertex v{};
                        v.x = far[i];
                        v.y = far[(i + 1) % 4];
                        v.z = far[(i + 2) % 4];
                        start.modelVertices.push_back(v);
                      }
                      start.viewVertices = start.modelVertices;
                      for (std::int32_t a = 0; a < 4; ++a)
                        for (std::int32_t b = 0; b < 4; ++b)
                          for (std::int32_t c = 0; c < 4; ++c)
                            if (a != b && b != c && a != c)
                              start.faces.push_back(MeshFace{{a, b, c}, {}, {}, {}, {}});
                      Mesh expected = start, actual = start;
                      const Camera camera{0, 0, 0, 0, 0, 0};
                      transformWith(scalar, expected, camera);
                      transformWith(vector, actual, camera);
                      expectSameBits(expected, actual);
                    });
}
}  // namespace
