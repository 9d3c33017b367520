// Face pipeline speed: camera transform, face order, clipping and scan conversion.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/draw_mesh.h"
#include "effects/light_texture.h"
#include "geometry/face_sort.h"
#include "geometry/mesh_loader.h"
#include "geometry/planar_uv.h"
#include "geometry/transform.h"
#include "raster/face_clipper.h"
#include "raster/textured_polygon.h"
#include "state/back_buffer.h"
#include "state/scene_state.h"

namespace {
// A face-sized relief of about 6,000 triangles, for when the shipped face is not there.
Mesh syntheticFace() {
  // 55 vertices a side give 3,025 vertices and 54 * 54 * 2 = 5,832 triangles.
  constexpr int n = 55;
  Mesh mesh;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      MeshVertex v{};
      v.x = -1.0f + 2.0f * static_cast<float>(i) / (n - 1);
      v.z = -1.0f + 2.0f * static_cast<float>(j) / (n - 1);
      v.y = -0.5f * std::exp(-3.0f * (v.x * v.x + v.z * v.z)) + 0.05f * std::sin(7.0f * v.z);
      v.ny = -1.0f;
      // x and z run from -1 to 1, so u and v run from 5 to 245 and stay inside the 256-texel
      // texture.
      v.u = (v.x + 1.0f) * 120.0f + 5.0f;
      v.v = (v.z + 1.0f) * 120.0f + 5.0f;
      mesh.modelVertices.push_back(v);
    }
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const std::int32_t a = j * n + i;
      // Both triangles share the diagonal from a to a + n + 1: the first cell gives {0, 1, 56} and
      // {0, 56, 55}.
      const std::int32_t corners[2][3] = {{a, a + 1, a + n + 1}, {a, a + n + 1, a + n}};
      for (const auto& c : corners) {
        MeshFace face{};
        for (int k = 0; k < 3; ++k) face.vertexIndex[k] = c[k];
        mesh.faces.push_back(face);
      }
    }
  // The copy gives viewVertices its size and carries over u and v, which insideFaces reads from
  // there.
  mesh.viewVertices = mesh.modelVertices;
  mesh.vertexCount = static_cast<std::int32_t>(mesh.modelVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  return mesh;
}

// The face mesh at the start-up camera, a page and a texture, set up once.
struct Frame {
  Mesh* mesh = &meshes[0];
  Camera camera{0.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f};
  std::vector<RGB565> page = std::vector<RGB565>(screenPixels);
  std::vector<RGB565> texture = std::vector<RGB565>(256 * 256);
  bool shipped = false;

  Frame() {
    const std::string path = std::string(QUORVANE_SOURCE_DIR) + "/data/quorvane.x";
    shipped = readMeshFile(meshes[0], path.c_str()) == MeshLoadError::none;
    if (shipped) {
      // Only a loaded mesh needs this, since syntheticFace sets its own u and v.
      assignPlanarUV();
    } else {
      meshes[0] = syntheticFace();
    }
    // A fixed seed makes the texture the same on every run. The product wraps at 32 bits, and the
    // upper half is taken because the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 12345;
    for (RGB565& texel : texture) {
      seed = seed * 1664525u + 1013904223u;
      texel = static_cast<RGB565>(seed >> 16);
    }
    // These globals point into this object's own vectors, so the Frame must outlive every draw and
    // must not be copied or moved; the static in frame() ensures that.
    backBuffer = page.data();
    lightTexture = texture.data();
    currentMesh = mesh;
    // sortFacesByDepth is handed only a bare pointer to this array, so it must already have an
    // entry for each face.
    faceOrder.assign(static_cast<std::size_t>(mesh->faceCount), 0);
    transformMesh(*mesh, camera, 600.0f);
  }
};

// The first call builds the Frame and sets the drawing globals, so a benchmark has to call this
// before it draws; later calls return the same object.
Frame& frame() {
  static Frame f;
  return f;
}

void describe(benchmark::State& state) {
  const Frame& f = frame();
  state.SetLabel(std::string(f.shipped ? "shipped face, " : "synthetic face, ") +
                 std::to_string(f.mesh->vertexCount) + " vertices, " +
                 std::to_string(f.mesh->faceCount) + " faces");
}

void BM_TransformMesh(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    transformMesh(*f.mesh, f.camera, 600.0f);
    // Makes the compiler assume that all memory is read here, so it cannot drop the stores of an
    // iteration as unused.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.mesh->vertexCount);
  describe(state);
}
BENCHMARK(BM_TransformMesh);

void BM_FaceSort(benchmark::State& state) {
  Frame& f = frame();
  // Done once and untimed, so the loop times the sort alone, whichever benchmarks ran before.
  transformMesh(*f.mesh, f.camera, 600.0f);
  // Declared outside the loop, so the iterations share one scratch object and its construction is
  // not timed.
  FaceSortScratch scratch;
  for (auto _ : state) {
    sortFacesByDepth(f.mesh->faces.data(), f.mesh->faceCount, faceOrder.data(), scratch);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.mesh->faceCount);
  describe(state);
}
BENCHMARK(BM_FaceSort);

// One frame's face work: transform, order, clip and fill every face.
void BM_TransformAndDrawMesh(benchmark::State& state) {
  Frame& f = frame();
  for (auto _ : state) {
    transformMesh(*f.mesh, f.camera, 600.0f);
    // Takes no arguments: it depends on the globals that the Frame constructor set.
    drawMesh();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * f.mesh->faceCount);
  describe(state);
}
BENCHMARK(BM_TransformAndDrawMesh);

// Pixels that drawing the polygon writes, found on a zeroed page with a texture of ones.
std::int64_t pixelsOf(ScreenPolygon polygon) {
  std::vector<RGB565> page(screenPixels, 0), ones(256 * 256, 1);
  RGB565* const savedPage = backBuffer;
  RGB565* const savedTexture = lightTexture;
  backBuffer = page.data();
  lightTexture = ones.data();
  drawTexturedPolygon(polygon);
  // The local page and texture die on return, so the globals must be put back or later draws would
  // write through dangling pointers.
  backBuffer = savedPage;
  lightTexture = savedTexture;
  std::int64_t count = 0;
  // A written pixel holds 1 and the rest hold 0, so the sum is the count; a pixel written twice
  // still adds one.
  for (RGB565 p : page) count += p;
  return count;
}

// The frame's faces that lie inside the drawable area, as drawFaces hands them over.
std::vector<ScreenPolygon> insideFaces() {
  Frame& f = frame();
  // Refreshes screenX and screenY, which the loop below copies into the polygons.
  transformMesh(*f.mesh, f.camera, 600.0f);
  std::vector<ScreenPolygon> polygons;
  for (const MeshFace& face : f.mesh->faces) {
    ScreenPolygon polygon{};
    polygon.count = 3;
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& view = f.mesh->viewVertices[static_cast<std::size_t>(face.vertexIndex[k])];
      polygon.vertex[k].x = view.screenX;
      polygon.vertex[k].y = view.screenY;
      polygon.vertex[k].u = view.u;
      polygon.vertex[k].v = view.v;
    }
    // A face with even one corner outside is left out, not clipped, so the timed loop needs no
    // clipping.
    if (countOffscreenVertices(polygon) == 0) polygons.push_back(polygon);
  }
  return polygons;
}

void drawPolygons(benchmark::State& state, std::vector<ScreenPolygon> polygons) {
  std::int64_t pixels = 0;
  // Counted before the timed loop, because pixelsOf allocates and clears whole buffers for each
  // polygon.
  for (const ScreenPolygon& p : polygons) pixels += pixelsOf(p);
  for (auto _ : state) {
    for (ScreenPolygon& p : polygons) drawTexturedPolygon(p);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(polygons.size()));
  // kIsRate divides the total by the elapsed time: 1,000 iterations of 48,000 pixels in one second
  // show as 48 million pixels/s.
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * pixels),
                                                  benchmark::Counter::kIsRate);
  state.counters["pixels/polygon"] =
      static_cast<double>(pixels) / static_cast<double>(polygons.size());
}

void BM_DrawTexturedPolygon_FrameFaces(benchmark::State& state) {
  drawPolygons(state, insideFaces());
  describe(state);
}
BENCHMARK(BM_DrawTexturedPolygon_FrameFaces);

ScreenPolygon triangle(float x0, float y0, float x1, float y1, float x2, float y2) {
  ScreenPolygon polygon{};
  polygon.count = 3;
  const float corners[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
  for (int k = 0; k < 3; ++k) {
    polygon.vertex[k].x = corners[k][0];
    polygon.vertex[k].y = corners[k][1];
    // u follows y and v follows x, so both change across the face. For the corners used below they
    // peak near 153 and 210, within the texture.
    polygon.vertex[k].u = 20.0f + 0.7f * corners[k][1];
    polygon.vertex[k].v = 30.0f + 0.6f * corners[k][0];
  }
  return polygon;
}

// Large faces, both corner orders: the span loop's own rate.
void BM_DrawTexturedPolygon_Large(benchmark::State& state) {
  // Called for its side effect: drawPolygons needs the page and texture globals, even when this
  // benchmark is the only one selected.
  Frame& f = frame();
  (void)f;
  // The second triangle swaps the last two corners of the first, which reverses its winding. Each
  // covers about 24,000 pixels and lies wholly on the 320x200 page.
  drawPolygons(state, {triangle(20.3f, 10.6f, 300.2f, 40.1f, 90.7f, 190.4f),
                       triangle(20.3f, 10.6f, 90.7f, 190.4f, 300.2f, 40.1f)});
}
BENCHMARK(BM_DrawTexturedPolygon_Large);
}  // namespace
