// The sharp scaler: exact at whole multiples, blending only across source pixel edges.
#include "devices/screens/native/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
Picture checkerboard(int width, int height) {
  Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<std::size_t>(y * width + x)] = ((x + y) & 1) != 0 ? 0xFFFFFF : 0x102030;
  }
  return p;
}

std::vector<std::uint32_t> scaled(const Picture& p, int width, int height) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height) + 7, 0xDEADBEEF);
  SharpScaler().scale(p, width, height, out.data(), width);
  return out;
}

TEST(SharpScaler, WholeMultiplesRepeatEachPixel) {
  const Picture p = checkerboard(4, 3);
  for (const int k : {1, 2, 3}) {
    const auto out = scaled(p, 4 * k, 3 * k);
    for (int y = 0; y < 3 * k; ++y) {
      for (int x = 0; x < 4 * k; ++x) {
        ASSERT_EQ(out[static_cast<std::size_t>(y * 4 * k + x)],
                  p.pixels[static_cast<std::size_t>((y / k) * 4 + x / k)])
            << k << ": " << x << "," << y;
      }
    }
    EXPECT_EQ(out[static_cast<std::size_t>(12 * k * k)], 0xDEADBEEFu) << "nothing past the picture";
  }
}

// 320x200 shown at 960x720: 3 across exactly; down, each source row covers 3.6 rows,
// and rows are blended only where they straddle two source rows: a band at most two
// rows deep at each edge (1.2 rows of the 3x picture's linear stretch).
TEST(SharpScaler, InBetweenSizesBlendOnlyAtEdges) {
  const Picture p = checkerboard(320, 200);
  const auto out = scaled(p, 960, 720);
  int blendedRows = 0, band = 0, deepestBand = 0;
  for (int y = 0; y < 720; ++y) {
    const std::uint32_t first = out[static_cast<std::size_t>(y * 960)];
    const bool pure = first == 0xFFFFFF || first == 0x102030;
    blendedRows += !pure;
    band = pure ? 0 : band + 1;
    deepestBand = std::max(deepestBand, band);
    for (int x = 0; x < 960; ++x) {
      const std::uint32_t v = out[static_cast<std::size_t>(y * 960 + x)];
      // Across, each source pixel is three output pixels of one value.
      ASSERT_EQ(v, out[static_cast<std::size_t>(y * 960 + (x / 3) * 3)]) << x << "," << y;
      if (pure) {
        ASSERT_TRUE(v == 0xFFFFFF || v == 0x102030) << x << "," << y;
      }
    }
  }
  EXPECT_GT(blendedRows, 0);
  EXPECT_LE(deepestBand, 2);
  EXPECT_EQ(blendPixels(0x000000, 0xFFFFFF, 128), 0x7F7F7Fu);
  EXPECT_EQ(blendPixels(0x102030, 0x102030, 77), 0x102030u);
}
}  // namespace

namespace {
// FNV-1a over the pixels of a scaled picture.
std::uint64_t checksum(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const std::uint32_t p : pixels) hash = (hash ^ p) * 0x100000001b3u;
  return hash;
}

// Every pixel of the scaled picture, at whole multiples across and not, at sizes
// where the rows blend and where they do not, stays what it has always been.
TEST(SharpScaler, ScaledPicturesKeepTheirPixels) {
  Picture p{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      p.pixels[static_cast<std::size_t>(y * 320 + x)] =
          static_cast<std::uint32_t>((x * 0x010203 + y * 0x030201) * 2654435761u) & 0xFFFFFF;
  }
  struct Case {
    int width, height;
    std::uint64_t sum;
  };
  const Case cases[] = {
      {960, 720, 2516553750962716031u},   {640, 480, 7540738975067909525u},
      {1280, 960, 11244360535748157357u}, {1024, 768, 2621729594339081140u},
      {1000, 750, 15203550612124197244u}, {333, 250, 6143385990657019131u},
      {320, 240, 15245390167591867057u},  {1600, 1200, 12693985167135941925u},
  };
  SharpScaler reused;  // one scaler through every size, as the window keeps it
  for (const Case& c : cases) {
    const auto out = scaled(p, c.width, c.height);
    std::vector<std::uint32_t> again(static_cast<std::size_t>(c.width * c.height));
    reused.scale(p, c.width, c.height, again.data(), c.width);
    EXPECT_EQ(checksum(again), c.sum) << c.width << "x" << c.height;
    EXPECT_TRUE(std::equal(again.begin(), again.end(), out.begin())) << c.width << "x" << c.height;
  }
}
}  // namespace

namespace {
// Where only a rectangle of the source changed, scaling only what it reaches over the
// old picture's scaling gives the new picture's scaling, at whole multiples and not.
TEST(SharpScaler, ScalingOnlyWhatAChangeReachesGivesTheWholeNewPicture) {
  Picture before{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (std::size_t i = 0; i < before.pixels.size(); ++i)
    before.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
  struct Case {
    int width, height;
    PixelArea changed;
    int mostColumns, mostRows;  // how far it may reach
  };
  const Case cases[] = {
      {960, 720, {100, 50, 101, 51}, 3, 5},     // one pixel: 3 across, 3.6 down plus blends
      {960, 720, {0, 0, 320, 200}, 960, 720},   // all of it
      {1024, 768, {319, 199, 320, 200}, 5, 5},  // the last pixel
      {1024, 768, {40, 0, 41, 200}, 5, 768},    // a column
      {1000, 750, {7, 9, 200, 13}, 1000, 30},  {640, 480, {0, 100, 320, 101}, 640, 4},
  };
  for (const Case& c : cases) {
    Picture after = before;
    for (int y = c.changed.top; y < c.changed.bottom; ++y) {
      for (int x = c.changed.left; x < c.changed.right; ++x)
        after.pixels[static_cast<std::size_t>(y * 320 + x)] ^= 0x808080;
    }
    SharpScaler scaler;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.width * c.height));
    scaler.scale(before, c.width, c.height, out.data(), c.width);
    const PixelArea reached = scaler.reach(after, c.width, c.height, c.changed);
    scaler.scale(after, c.width, c.height, out.data(), c.width, reached);
    const auto whole = scaled(after, c.width, c.height);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), whole.begin())) << c.width << "x" << c.height;
    EXPECT_LE(reached.right - reached.left, c.mostColumns) << c.width << "x" << c.height;
    EXPECT_LE(reached.bottom - reached.top, c.mostRows) << c.width << "x" << c.height;
  }
  SharpScaler scaler;
  EXPECT_TRUE(scaler.reach(before, 960, 720, PixelArea{5, 5, 5, 9}).empty()) << "nothing changed";
}
}  // namespace
