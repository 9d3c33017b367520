// Scan conversion: coverage, texel walk, top-corner choice and robustness.
#include "raster/textured_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/raster_fixture.h"

namespace {
Rendering renderPolygon(const ScreenPolygon& polygon) {
  return render([&] {
    ScreenPolygon copy = polygon;
    drawTexturedPolygon(copy);
  });
}

// The polygon with its corners taken from index `start`, forwards or backwards.
ScreenPolygon reordered(const ScreenPolygon& polygon, int start, bool reverse) {
  ScreenPolygon result = polygon;
  const int n = polygon.count;
  for (int i = 0; i < n; ++i) {
    const int from = reverse ? (start - i + 2 * n) % n : (start + i) % n;
    result.vertex[i] = polygon.vertex[from];
  }
  return result;
}

std::int32_t texelIndex(int row, int column) { return (row & 255) * 256 + (column & 255); }

// The rectangle (10..30) x (10..20) with u growing down and v across, from (u0, v0).
ScreenPolygon rectangle(float u0, float v0) {
  return polygonOf({corner(10, 10, u0, v0), corner(10, 20, u0 + 10, v0),
                    corner(30, 20, u0 + 10, v0 + 20), corner(30, 10, u0, v0 + 20)});
}

TEST(TexturedPolygon, RectangleShowsItsTexelsInEveryCornerOrder) {
  struct Case {
    float u0, v0;
  };
  for (const Case& c : {Case{0, 0}, Case{250, 245}}) {  // the second wraps both ways
    for (int start = 0; start < 4; ++start) {
      for (bool reverse : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "u0 " << c.u0 << " start " << start << (reverse ? " reversed" : ""));
        const Rendering r = renderPolygon(reordered(rectangle(c.u0, c.v0), start, reverse));
        EXPECT_EQ(r.writtenCount(), 200);
        for (int y = 10; y < 20; ++y)
          for (int x = 10; x < 30; ++x)
            ASSERT_EQ(r.texelAt(x, y),
                      texelIndex(static_cast<int>(c.u0) + y - 10, static_cast<int>(c.v0) + x - 9))
                << x << "," << y;
      }
    }
  }
}

TEST(TexturedPolygon, TopCornerIsTheLowestIndexAmongEqualRows) {
  // Three corners share the top row and v does not run evenly along it, so the
  // per-pixel step depends on which of them is the top corner.
  const MeshVertex a = corner(10, 10, 0, 0), b = corner(20, 10, 0, 10),
                   c = corner(30, 10.9f, 0, 40);
  const MeshVertex d = corner(30, 30, 0, 40), e = corner(10, 30, 0, 0);
  struct Case {
    ScreenPolygon polygon;
    int step;  // texel columns per pixel
  };
  const Case cases[] = {
      {polygonOf({a, b, c, d, e}), 1},  // top a: step measured from b to a
      {polygonOf({c, d, e, a, b}), 3},  // top c: from b to c
      {polygonOf({b, c, d, e, a}), 1},  // top b, both neighbours level: from a to b
  };
  for (const Case& k : cases) {
    const Rendering r = renderPolygon(k.polygon);
    EXPECT_EQ(r.writtenCount(), 400);
    // The forward chain ends on the right edge (v = 40) in all three orders.
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 30; ++x)
        ASSERT_EQ(r.texelAt(x, y), texelIndex(0, 40 + (x - 29) * k.step)) << x << "," << y;
  }
}

TEST(TexturedPolygon, NothingIsDrawnForOneRowOrFewerThanThreeCorners) {
  EXPECT_EQ(renderPolygon(polygonOf({corner(10, 50.2f), corner(100, 50.7f), corner(50, 50.9f)}))
                .writtenCount(),
            0);
  // The corners beyond the count would make a large triangle; they are never read.
  ScreenPolygon big = polygonOf({corner(10, 10), corner(300, 20), corner(100, 190)});
  for (int count : {0, 1, 2}) {
    big.count = count;
    EXPECT_EQ(renderPolygon(big).writtenCount(), 0) << count;
  }
}

TEST(TexturedPolygon, NarrowReferenceRowTakesWidthOne) {
  // The top row from corner 0 to corner 2 is half a pixel: W truncates toward
  // zero to 0 and is taken as 1, so gu = 0.5 and gv = 2 texels per pixel.
  const ScreenPolygon sliver =
      polygonOf({corner(20, 10, 1, 3), corner(40, 40, 1, 3), corner(20.5f, 10, 0.5f, 1)});
  const Rendering r = renderPolygon(sliver);
  EXPECT_GT(r.writtenCount(), 10);
  // Every span is one pixel wide, its pixel one step from the chain's (1, 3).
  for (int i = 0; i < screenPixels; ++i) {
    if (r.written[i]) {
      ASSERT_EQ(r.texel[i], texelIndex(1, 5)) << i;
    }
  }
}

TEST(TexturedPolygon, BottomRowAndRightColumnAreNotDrawn) {
  const ScreenPolygon polygons[] = {
      polygonOf({corner(300, 180), corner(300, 199), corner(319, 199), corner(319, 180)}),
      polygonOf({corner(250, 120), corner(319, 150), corner(280, 199)}),
  };
  for (const ScreenPolygon& polygon : polygons) {
    const Rendering r = renderPolygon(polygon);
    int lastRow = 0, lastColumn = 0;
    for (int y = 0; y < screenHeight; ++y)
      for (int x = 0; x < screenWidth; ++x)
        if (r.isWritten(x, y)) {
          lastRow = std::max(lastRow, y);
          lastColumn = std::max(lastColumn, x);
        }
    EXPECT_EQ(lastRow, 198);
    EXPECT_EQ(lastColumn, 318);
  }
}

TEST(TexturedPolygon, ScratchWordsTruncateTowardZero) {
  ScreenPolygon polygon = polygonOf(
      {corner(10.5f, 20.7f, -0.00001f, 4.0000153f), corner(40, 30, 3.25f, -0.75f), corner(20, 60)});
  render([&] { drawTexturedPolygon(polygon); });
  const MeshVertex& p = polygon.vertex[0];
  EXPECT_EQ(p.scratchX, 688128.0f);
  EXPECT_EQ(p.scratchY, 20.0f);
  EXPECT_EQ(p.scratchU, 0.0f);  // -0.655 truncated toward zero
  EXPECT_EQ(p.scratchV, 262145.0f);
  EXPECT_EQ(polygon.vertex[1].scratchU, 212992.0f);
  EXPECT_EQ(polygon.vertex[1].scratchV, -49152.0f);
}

std::vector<ScreenPolygon> randomTriangles(unsigned seed, int n) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> x(1.0f, 319.0f), y(1.0f, 199.0f), uv(0.0f, 255.0f);
  std::vector<ScreenPolygon> triangles;
  for (int i = 0; i < n; ++i)
    triangles.push_back(polygonOf({corner(x(random), y(random), uv(random), uv(random)),
                                   corner(x(random), y(random), uv(random), uv(random)),
                                   corner(x(random), y(random), uv(random), uv(random))}));
  return triangles;
}

TEST(TexturedPolygon, CoverageDoesNotDependOnCornerOrder) {
  for (const ScreenPolygon& triangle : randomTriangles(7, 40)) {
    const Rendering first = renderPolygon(triangle);
    for (int start = 0; start < 3; ++start)
      for (bool reverse : {false, true})
        ASSERT_EQ(renderPolygon(reordered(triangle, start, reverse)).written, first.written)
            << start << reverse;
  }
}

TEST(TexturedPolygon, TrianglesSharingEdgesCoverEachPixelOnce) {
  // A 6 x 4 grid over (20..140) x (20..100); inner grid points are jittered,
  // border points move only along the border, so the union is the rectangle.
  constexpr int columns = 6, rows = 4;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> jitter(-7.0f, 7.0f);
  MeshVertex grid[rows + 1][columns + 1];
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= columns; ++i) {
      float x = 20.0f + 20.0f * i, y = 20.0f + 20.0f * j;
      if (i > 0 && i < columns) x += jitter(random);
      if (j > 0 && j < rows) y += jitter(random);
      grid[j][i] = corner(x, y, static_cast<float>(i), static_cast<float>(j));
    }
  std::vector<int> covered(screenPixels, 0);
  int triangle = 0;
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const MeshVertex &a = grid[j][i], &b = grid[j][i + 1], &c = grid[j + 1][i + 1],
                       &d = grid[j + 1][i];
      // Alternate the diagonal and the direction in which the corners run.
      const bool flip = (i + j) % 2 == 1;
      ScreenPolygon halves[2] = {flip ? polygonOf({a, b, d}) : polygonOf({a, b, c}),
                                 flip ? polygonOf({b, c, d}) : polygonOf({a, c, d})};
      for (ScreenPolygon& half : halves) {
        const Rendering r = renderPolygon(reordered(half, triangle % 3, triangle % 2 == 1));
        ++triangle;
        for (int p = 0; p < screenPixels; ++p) covered[p] += r.written[p];
      }
    }
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x) {
      const bool inside = x >= 20 && x < 140 && y >= 20 && y < 100;
      ASSERT_EQ(covered[y * screenWidth + x], inside ? 1 : 0) << x << "," << y;
    }
}

TEST(TexturedPolygon, UnrepresentableCornersDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    MeshVertex bad;
  };
  const Case cases[] = {
      {"NaN x", corner(nan, 50)},
      {"infinite y", corner(50, inf)},
      {"left of the page", corner(-0.5f, 50)},
      {"right of the page", corner(320.5f, 50)},
      {"below the page", corner(50, 200.5f)},
      {"u beyond 16.16", corner(50, 50, 32768.0f, 0)},
      {"v beyond 16.16", corner(50, 50, 0, -1e9f)},
      {"NaN u", corner(50, 50, nan, 0)},
  };
  for (const Case& c : cases) {
    const Rendering r = renderPolygon(polygonOf({corner(10, 10), corner(200, 30), c.bad}));
    EXPECT_EQ(r.writtenCount(), 0) << c.what;
  }
}

TEST(TexturedPolygon, TwistedPolygonsStayOnThePage) {
  // Not convex, self-crossing, corners anywhere on the page, texture
  // coordinates near the 16.16 limits: the walk must end and stay in bounds.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> x(0.0f, 320.0f), y(0.0f, 200.0f);
  std::uniform_real_distribution<float> uv(-32767.0f, 32767.0f);
  for (int n = 0; n < 200; ++n) {
    ScreenPolygon polygon{};
    polygon.count = 3 + n % 8;
    for (int i = 0; i < polygon.count; ++i)
      polygon.vertex[i] = corner(x(random), y(random), uv(random), uv(random));
    const Rendering r = renderPolygon(polygon);
    ASSERT_TRUE(r.guardsIntact) << n;
  }
}
}  // namespace
