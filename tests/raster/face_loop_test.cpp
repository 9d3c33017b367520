// The face loop of every path: the same pixels and texels as the general scan converter and
// clipper.
#include "raster/face_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "base/simd_path.h"
#include "effects/light_texture.h"
#include "raster/face_clipper.h"
#include "raster/simd_kernels.h"
#include "raster/textured_polygon.h"
#include "state/scene_state.h"
#include "state/screen_size.h"
#include "support/raster_fixture.h"
#include "support/simd_paths.h"

namespace {
TEST(FaceLoop, CornersAreSortedByMarginAndTextureRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::uint8_t both = strictlyInside | textureFits;
  struct Case {
    const char* what;
    MeshVertex view;
    std::uint8_t flags;
    FixedCorner corner;  // checked when both flags are set
  };
  const Case cases[] = {
      {"inside, truncated toward zero",
       viewVertex(10.5f, 20.7f, -0.00001f, 4.0000153f),
       both,
       {688128, 20, 0, 262145}},
      {"just inside every margin",
       viewVertex(1.0001f, 198.999f, 255.99f, 0),
       both,
       {65542, 198, 16776561, 0}},
      {"on the left margin", viewVertex(1.0f, 50, 0, 0), textureFits, {}},
      {"on the right margin", viewVertex(319.0f, 50, 0, 0), textureFits, {}},
      {"on the top margin", viewVertex(50, 1.0f, 0, 0), textureFits, {}},
      {"on the bottom margin", viewVertex(50, 199.0f, 0, 0), textureFits, {}},
      {"NaN x", viewVertex(nan, 50, 0, 0), textureFits, {}},
      {"infinite y", viewVertex(50, -inf, 0, 0), textureFits, {}},
      {"u at the 16.16 limit", viewVertex(50, 50, 32768.0f, 0), strictlyInside, {}},
      {"v just within it", viewVertex(50, 50, 0, -32768.0f), both, {3276800, 50, 0, INT32_MIN}},
      {"NaN v", viewVertex(50, 50, 0, nan), strictlyInside, {}},
  };
  for (const Case& c : cases) {
    FixedCorner corner{};
    EXPECT_EQ(prepareInsideCorner(c.view, corner), c.flags) << c.what;
    if (c.flags == both) {
      EXPECT_EQ(corner.x, c.corner.x) << c.what;
      EXPECT_EQ(corner.y, c.corner.y) << c.what;
      EXPECT_EQ(corner.u, c.corner.u) << c.what;
      EXPECT_EQ(corner.v, c.corner.v) << c.what;
    }
  }
}

// Random triangles strictly inside the drawable area: anywhere, face-sized,
// with corners sharing rows, and with texture coordinates that wrap and reach
// the 16.16 limits, so that every edge shape and step sign comes up.
std::vector<ScreenPolygon> insideTriangles(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> anyX(1.001f, 318.999f), anyY(1.001f, 198.999f);
  std::uniform_real_distribution<float> near(-6.0f, 6.0f), fraction(0.0f, 0.999f);
  std::uniform_real_distribution<float> texel(0.0f, 255.99f), wide(-32767.0f, 32767.0f);
  std::vector<ScreenPolygon> triangles;
  for (int n = 0; n < 400; ++n) {
    const int kind = n % 4;
    const float cx = anyX(random), cy = anyY(random);
    ScreenPolygon triangle{};
    triangle.count = 3;
    for (int k = 0; k < 3; ++k) {
      float x = anyX(random), y = anyY(random);
      if (kind == 1 || kind == 2) {  // face-sized, clamped back inside
        x = std::fmin(std::fmax(cx + near(random), 1.001f), 318.999f);
        y = std::fmin(std::fmax(cy + near(random), 1.001f), 198.999f);
      }
      if (kind == 2 && k > 0)
        y = std::floor(triangle.vertex[0].y) + fraction(random);  // rows shared
      if (kind == 2 && std::floor(y) < 1.0f) y = 1.5f;
      const bool wideTexture = n % 5 == 0;
      triangle.vertex[k] = corner(x, y, wideTexture ? wide(random) : texel(random),
                                  wideTexture ? wide(random) : texel(random));
    }
    triangles.push_back(triangle);
  }
  return triangles;
}

// The page and its guard bands after draw, on a page of varied pixels (so that
// a pixel put back wrongly shows) with texel (r, k) holding r * 256 + k.
std::vector<RGB565> drawnPage(const std::function<void()>& draw) {
  constexpr int guard = 1024;
  static std::vector<RGB565> texture = [] {
    std::vector<RGB565> numbered(256 * 256);
    for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i] = static_cast<RGB565>(i);
    return numbered;
  }();
  std::vector<RGB565> page(guard + screenPixels + guard);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<RGB565>(i * 40503u >> 3);
  RGB565* const savedPage = backBuffer;
  RGB565* const savedTexture = lightTexture;
  backBuffer = page.data() + guard;
  lightTexture = texture.data();
  draw();
  backBuffer = savedPage;
  lightTexture = savedTexture;
  return page;
}

// The face loop of one path's kernels.
class FaceLoopKernels : public ::testing::TestWithParam<SimdPath> {
 protected:
  void SetUp() override { skipUnlessRuns(GetParam()); }
  const RasterKernels& kernels = rasterKernels(GetParam());
};

TEST_P(FaceLoopKernels, DrawsAnInsideTriangleAsTheGeneralWalkDoes) {
  // Each triangle alone, as a mesh of one face, in all six corner orders, so
  // that every corner is the top one and the chains run both ways round.
  for (const ScreenPolygon& triangle : insideTriangles(3)) {
    for (int start = 0; start < 3; ++start) {
      for (bool reverse : {false, true}) {
        ScreenPolygon ordered = triangle;
        Mesh mesh;
        for (int i = 0; i < 3; ++i) {
          const MeshVertex& p = triangle.vertex[reverse ? (start - i + 3) % 3 : (start + i) % 3];
          ordered.vertex[i] = p;
          mesh.viewVertices.push_back(viewVertex(p.x, p.y, p.u, p.v));
          FixedCorner c;
          ASSERT_EQ(prepareInsideCorner(mesh.viewVertices.back(), c), strictlyInside | textureFits);
        }
        mesh.faces.push_back(MeshFace{{0, 1, 2}, 0, 0, 0, 0});
        const std::int32_t order[1] = {0};
        const std::vector<RGB565> expected = drawnPage([&] {
          ScreenPolygon copy = ordered;
          drawTexturedPolygon(copy);
        });
        ASSERT_EQ(drawnPage([&] { kernels.drawFaces(mesh, order, 1); }), expected)
            << "corners (" << ordered.vertex[0].x << ", " << ordered.vertex[0].y << ") ("
            << ordered.vertex[1].x << ", " << ordered.vertex[1].y << ") (" << ordered.vertex[2].x
            << ", " << ordered.vertex[2].y << ")";
      }
    }
  }
}

// drawFaces as it was before the fast path: every face gathered, then drawn
// directly or clipped, in order.
void drawFacesOneByOne(const Mesh& mesh) {
  for (const MeshFace& f : mesh.faces) {
    ScreenPolygon face{};
    face.count = 3;
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      const MeshVertex& view = mesh.viewVertices[static_cast<std::size_t>(f.vertexIndex[k])];
      face.vertex[k] = corner(view.screenX, view.screenY, view.u, view.v);
      finite = finite && std::isfinite(view.screenX) && std::isfinite(view.screenY);
    }
    if (!finite) continue;
    if (countOffscreenVertices(face) == 0) {
      drawTexturedPolygon(face);
    } else {
      ScreenPolygon clipped{};
      clipPolygonToScreen(face, clipped);
      drawTexturedPolygon(clipped);
    }
  }
}

TEST_P(FaceLoopKernels, DrawsInsideAndClippedFacesInOrder) {
  // Overlapping faces inside the area, across margins, off the page, on a
  // margin, with unusable texture coordinates and with a non-finite corner.
  std::mt19937 random(9);
  std::uniform_real_distribution<float> x(-40.0f, 360.0f), y(-40.0f, 240.0f), uv(0.0f, 255.9f);
  Mesh mesh;
  for (int i = 0; i < 300; ++i)
    mesh.viewVertices.push_back(viewVertex(x(random), y(random), uv(random), uv(random)));
  mesh.viewVertices[7] = viewVertex(1.0f, 100, 5, 5);        // on the left margin
  mesh.viewVertices[8] = viewVertex(160, 100, 40000.0f, 5);  // inside, u beyond 16.16
  mesh.viewVertices[9] = viewVertex(std::numeric_limits<float>::quiet_NaN(), 100, 5, 5);
  mesh.viewVertices[10] = viewVertex(100, 20, 10, 200);
  mesh.viewVertices[11] = viewVertex(200, 180, 250, 30);
  const auto addFace = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
    MeshFace face{};
    face.vertexIndex[0] = a;
    face.vertexIndex[1] = b;
    face.vertexIndex[2] = c;
    mesh.faces.push_back(face);
  };
  std::uniform_int_distribution<std::int32_t> vertex(0, 299);
  for (int i = 0; i < 400; ++i) addFace(vertex(random), vertex(random), vertex(random));
  for (std::int32_t special : {7, 8, 9}) {
    addFace(special, 10, 11);
    addFace(11, special, 10);
  }
  mesh.vertexCount = static_cast<std::int32_t>(mesh.viewVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  std::vector<std::int32_t> order(mesh.faces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);

  const Rendering expected = render([&] { drawFacesOneByOne(mesh); });
  const Rendering actual = render(
      [&] { kernels.drawFaces(mesh, order.data(), static_cast<std::int32_t>(order.size())); });
  EXPECT_GT(expected.writtenCount(), 10000);
  EXPECT_EQ(actual.texel, expected.texel);
  EXPECT_TRUE(actual.guardsIntact);
}
// A mesh and a face order that between them reach every way through the
// face loop: runs of small faces (drawn together from the span table), tall
// and wide ones (walked alone), faces across and on the margins, off the page,
// with a corner at NaN or infinity, with texture coordinates beyond 16.16,
// naming a vertex that does not exist, and order entries naming no face.
struct MeshCase {
  const char* name;
  int vertices;
  float spread;  // corners of a face within this many pixels of its first
  float reach;   // first corners this far beyond the area, each side
  int faces;
};

struct FaceLoopScene {
  Mesh mesh;
  std::vector<std::int32_t> order;
};

// The scene on the page of screenSize: the first corners spread over it, the
// small faces as small as at 320x200.
FaceLoopScene faceLoopScene(const MeshCase& c, unsigned seed) {
  std::mt19937 random(seed);
  const auto right = screenSize.rightMargin(), bottom = screenSize.bottomMargin();
  std::uniform_real_distribution<float> x(1.0f - c.reach, right + c.reach);
  std::uniform_real_distribution<float> y(1.0f - c.reach, bottom + c.reach);
  std::uniform_real_distribution<float> near(-c.spread, c.spread), uv(0.0f, 255.99f);
  FaceLoopScene scene;
  Mesh& mesh = scene.mesh;
  std::uniform_int_distribution<int> pickVertex(0, c.vertices - 1);
  for (int i = 0; i < c.vertices; ++i)
    mesh.viewVertices.push_back(viewVertex(x(random), y(random), uv(random), uv(random)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const MeshVertex special[] = {
      viewVertex(1.0f, 100, 5, 5),       viewVertex(right - 0.5f, bottom, 5, 5),
      viewVertex(160, 100, 40000.0f, 5), viewVertex(nan, 100, 5, 5),
      viewVertex(100, -inf, 5, 5),       viewVertex(160, 100, 5, -40000.0f)};
  for (int i = 0; i < 6; ++i) mesh.viewVertices[static_cast<std::size_t>(i)] = special[i];
  // Small faces: corners near a first one, appended as vertices of their own.
  for (int f = 0; f < c.faces; ++f) {
    MeshFace face{};
    const MeshVertex first = mesh.viewVertices[static_cast<std::size_t>(pickVertex(random))];
    for (int k = 0; k < 3; ++k) {
      if (f % 11 == 0) {
        face.vertexIndex[k] = pickVertex(random);  // any three vertices: large or special
      } else {
        face.vertexIndex[k] = static_cast<std::int32_t>(mesh.viewVertices.size());
        mesh.viewVertices.push_back(viewVertex(
            first.screenX + near(random), first.screenY + near(random), uv(random), uv(random)));
      }
    }
    if (f % 97 == 0) face.vertexIndex[f % 3] = static_cast<std::int32_t>(f % 2 ? -1 : 1 << 30);
    mesh.faces.push_back(face);
  }
  mesh.viewVertices.push_back(viewVertex(50, 50, 1, 1));  // a vertex count not a multiple of 8
  mesh.vertexCount = static_cast<std::int32_t>(mesh.viewVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  std::uniform_int_distribution<std::int32_t> pickFace(0, mesh.faceCount - 1);
  for (int i = 0; i < mesh.faceCount; ++i) scene.order.push_back(pickFace(random));
  scene.order[3] = -4;
  scene.order[20] = mesh.faceCount;
  scene.order.resize(scene.order.size() - 3);  // an order not a multiple of 8 long
  return scene;
}

TEST(FaceLoopSimd, DrawsEveryKindOfFaceAsTheScalarLoopDoes) {
  forEachVectorPath(rasterKernels, [](SimdPath, const RasterKernels& kernels,
                                      const RasterKernels& reference) {
    const MeshCase cases[] = {
        {"small faces inside", 400, 4.0f, -20.0f, 3000},
        {"small faces over the margins", 400, 5.0f, 10.0f, 3000},
        {"faces up to 24 pixels across", 400, 12.0f, -20.0f, 3000},  // tabled or walked alone
        {"large faces", 300, 60.0f, 30.0f, 600},
    };
    for (const MeshCase& c : cases) {
      SCOPED_TRACE(c.name);
      const FaceLoopScene scene = faceLoopScene(c, 17);
      const Mesh& mesh = scene.mesh;
      const auto drawWith = [&](const RasterKernels& path) {
        return render([&] {
          path.drawFaces(mesh, scene.order.data(), static_cast<std::int32_t>(scene.order.size()));
        });
      };
      const Rendering expected = drawWith(reference);
      const Rendering actual = drawWith(kernels);
      EXPECT_GT(expected.writtenCount(), 5000);
      EXPECT_EQ(actual.texel, expected.texel);
      EXPECT_TRUE(actual.guardsIntact);
    }
  });
}
// The faces drawn in row bands, one band after another on this thread, give the
// page the whole drawing gives, at every size (above 65,536 pixels the AVX2
// lists count from each face's first row): every band keeps the faces' order.
TEST(FaceLoopSimd, DrawsAtEverySizeAndInRowBandsAsTheScalarLoopDoes) {
  struct SizeKept {
    ~SizeKept() {
      screenSize = ScreenSize{};
      raster::rowBand = {};
    }
  } kept;
  const MeshCase c{"small and large faces over the margins", 400, 5.0f, 10.0f, 3000};
  for (int scale : {1, 2, 4}) {
    screenSize = screenSizeOfScale(scale);
    const FaceLoopScene scene = faceLoopScene(c, 23);
    const auto count = static_cast<std::int32_t>(scene.order.size());
    const RasterKernels& scalar = rasterKernels(SimdPath::scalar);
    const Rendering expected =
        render([&] { scalar.drawFaces(scene.mesh, scene.order.data(), count); });
    EXPECT_GT(expected.writtenCount(), 5000);
    for (int bands : {1, 3, 7}) {
      SCOPED_TRACE(testing::Message() << scale << "x in " << bands << " bands");
      const auto banded = [&](const RasterKernels& kernels) {
        return render([&] {
          for (int k = 0; k < bands; ++k) {
            raster::rowBand = {screenSize.height * k / bands, screenSize.height * (k + 1) / bands};
            kernels.drawFaces(scene.mesh, scene.order.data(), count);
          }
          raster::rowBand = {};
        });
      };
      EXPECT_EQ(banded(scalar).texel, expected.texel) << "scalar";
      forEachVectorPath(rasterKernels,
                        [&](SimdPath, const RasterKernels& kernels, const RasterKernels&) {
                          const Rendering actual = banded(kernels);
                          EXPECT_EQ(actual.texel, expected.texel);
                          EXPECT_TRUE(actual.guardsIntact);
                        });
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Simd, FaceLoopKernels, everySimdPath, simdPathTestName);
}  // namespace
