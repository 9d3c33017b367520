// The inside-face fast path: the same pixels and texels as the general scan converter and clipper.
#include "raster/inside_triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "app/scene.h"
#include "base/simd_path.h"
#include "effects/light_texture.h"
#include "raster/face_clipper.h"
#include "raster/textured_polygon.h"
#include "support/raster_fixture.h"

namespace {
// Feeds single corners to prepareInsideCorner and checks the two flag bits independently: position
// decides strictlyInside, u and v decide textureFits. A corner on a margin or with a NaN x
// therefore still reports textureFits, and one with a bad u still reports strictlyInside.
TEST(InsideTriangle, CornersAreSortedByMarginAndTextureRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::uint8_t both = strictlyInside | textureFits;
  struct Case {
    const char* what;
    MeshVertex view;
    std::uint8_t flags;
    FixedCorner corner;  // checked when both flags are set
  };
  // In the corners x, u and v are 16.16 and y is a whole row: x 10.5 gives 10.5 * 65536 = 688128,
  // and y 20.7 gives 20. The float nearest 255.99 is already a multiple of 1/65536, hence
  // 16776561. The range is lopsided: -32768 becomes INT32_MIN and fits, while +32768 would need
  // 2^31 and does not.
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
    // The other cases carry an empty corner as a filler, so only their flags mean anything.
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
  // The margins at 1, 319 and 199 do not count as strictly inside, so the ranges stop 0.001 short
  // of them.
  std::uniform_real_distribution<float> anyX(1.001f, 318.999f), anyY(1.001f, 198.999f);
  std::uniform_real_distribution<float> near(-6.0f, 6.0f), fraction(0.0f, 0.999f);
  std::uniform_real_distribution<float> texel(0.0f, 255.99f), wide(-32767.0f, 32767.0f);
  std::vector<ScreenPolygon> triangles;
  for (int n = 0; n < 400; ++n) {
    // Kinds 0 and 3 spread their corners over the whole area, 1 stays within 6 pixels of (cx, cy),
    // and 2 also shares rows. As 4 and 5 have no common factor, the wide texture coordinates of
    // every fifth triangle reach each kind: 20 of its 100 triangles.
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
      // Corners 1 and 2 both take the row of corner 0: with y 57.3 there, they land between 57 and
      // 57.999. The triangle then lies in one row, for which the general walk draws nothing, so
      // the fast path must leave the page untouched too.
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
  // Built once and shared by all calls. Texel (3, 7) holds 775, and no two texels are equal, so
  // reading the wrong one shows up as a different pixel.
  static std::vector<RGB565> texture = [] {
    std::vector<RGB565> numbered(256 * 256);
    for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i] = static_cast<RGB565>(i);
    return numbered;
  }();
  std::vector<RGB565> page(guard + screenPixels + guard);
  // The pattern depends on the index alone, so two calls start from identical pages and can be
  // compared whole. Neighbours differ: index 1 gives 5062, index 2 gives 10125.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<RGB565>(i * 40503u >> 3);
  // Drawing goes through these globals. They must be put back before the return, since backBuffer
  // points into a page that belongs to the caller afterwards.
  RGB565* const savedPage = backBuffer;
  RGB565* const savedTexture = lightTexture;
  backBuffer = page.data() + guard;
  lightTexture = texture.data();
  draw();
  backBuffer = savedPage;
  lightTexture = savedTexture;
  return page;
}

// One fill routine and whether this processor can run it; calling one that is not available could
// stop the test on an illegal instruction.
struct Fill {
  const char* name;
  void (*fill)(const FixedCorner&, const FixedCorner&, const FixedCorner&);
  bool available;
};

// Draws each triangle in all six corner orders, once with the general walk and once with the fill
// under test, and compares the complete pages. The guard bands are part of the comparison, so a
// write just outside the page fails as well.
TEST(InsideTriangle, DrawsWhatTheGeneralWalkDraws) {
  const Fill fills[] = {{"scalar", fillInsideTriangle, true},
                        {"avx2", fillInsideTriangleAvx2, simdPathAvailable(SimdPath::avx2)}};
  for (const Fill& path : fills) {
    if (!path.available) continue;
    SCOPED_TRACE(path.name);
    for (const ScreenPolygon& triangle : insideTriangles(3)) {
      for (int start = 0; start < 3; ++start) {
        for (bool reverse : {false, true}) {
          ScreenPolygon ordered = triangle;
          FixedCorner c[3];
          for (int i = 0; i < 3; ++i) {
            // Adding 3 keeps the remainder from going negative: start 1 reversed visits corners 1,
            // 0, 2.
            const MeshVertex& p = triangle.vertex[reverse ? (start - i + 3) % 3 : (start + i) % 3];
            ordered.vertex[i] = p;
            // Fills c[i] and also checks what the fast path relies on, that each corner has both
            // flags.
            ASSERT_EQ(prepareInsideCorner(viewVertex(p.x, p.y, p.u, p.v), c[i]),
                      strictlyInside | textureFits);
          }
          const std::vector<RGB565> expected = drawnPage([&] {
            // drawTexturedPolygon writes scratch words into the vertices of its argument, so it
            // gets a copy.
            ScreenPolygon copy = ordered;
            drawTexturedPolygon(copy);
          });
          ASSERT_EQ(drawnPage([&] { path.fill(c[0], c[1], c[2]); }), expected)
              << "corners (" << ordered.vertex[0].x << ", " << ordered.vertex[0].y << ") ("
              << ordered.vertex[1].x << ", " << ordered.vertex[1].y << ") (" << ordered.vertex[2].x
              << ", " << ordered.vertex[2].y << ")";
        }
      }
    }
  }
}

// drawFaces as it was before the fast path: every face gathered, then drawn
// directly or clipped, in order.
void drawFacesOneByOne(const Mesh& mesh) {
  // Walks the faces as stored, so its result matches drawFaces only for an order that counts up
  // from 0.
  for (const MeshFace& f : mesh.faces) {
    ScreenPolygon face{};
    face.count = 3;
    bool finite = true;
    for (int k = 0; k < 3; ++k) {
      // The index is used unchecked; the mesh may name only vertices that exist.
      const MeshVertex& view = mesh.viewVertices[static_cast<std::size_t>(f.vertexIndex[k])];
      face.vertex[k] = corner(view.screenX, view.screenY, view.u, view.v);
      finite = finite && std::isfinite(view.screenX) && std::isfinite(view.screenY);
    }
    // One NaN or infinite corner drops the whole face before it reaches the clipper.
    if (!finite) continue;
    if (countOffscreenVertices(face) == 0) {
      drawTexturedPolygon(face);
    } else {
      ScreenPolygon clipped{};
      clipPolygonToScreen(face, clipped);
      // A clipped polygon left with fewer than three corners needs no test here, because
      // drawTexturedPolygon draws nothing for it.
      drawTexturedPolygon(clipped);
    }
  }
}

// Renders one mesh with the reference loop and with drawFaces. Because the faces overlap, a pixel
// keeps the texel of the last face drawn there, so a face drawn out of turn changes the result.
TEST(InsideTriangle, DrawFacesMixesBothPathsInOrder) {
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
  // Each special vertex appears as corner 0 and as corner 1, beside two ordinary inside vertices.
  // Vertex 8 leaves its faces inside the area, yet they draw nothing because u 40000 is past the
  // 16.16 limit of 32768.
  for (std::int32_t special : {7, 8, 9}) {
    addFace(special, 10, 11);
    addFace(11, special, 10);
  }
  mesh.vertexCount = static_cast<std::int32_t>(mesh.viewVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  std::vector<std::int32_t> order(mesh.faces.size());
  // Counts up from 0 to match the order in which drawFacesOneByOne goes through the faces.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);

  Mesh* const saved = currentMesh;
  // drawFaces receives only the order and finds the mesh through this global, which must be
  // restored before the local mesh goes away.
  currentMesh = &mesh;
  const Rendering expected = render([&] { drawFacesOneByOne(mesh); });
  const Rendering actual =
      render([&] { drawFaces(order.data(), static_cast<std::int32_t>(order.size())); });
  currentMesh = saved;
  // Two empty renderings would also be equal, so this makes sure that a good part of the page was
  // drawn.
  EXPECT_GT(expected.writtenCount(), 10000);
  EXPECT_EQ(actual.texel, expected.texel);
  EXPECT_TRUE(actual.guardsIntact);
}
}  // namespace
