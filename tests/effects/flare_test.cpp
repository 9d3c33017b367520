// drawFlare: clipping on all four sides, the sprite's mapping, saturation and the page bounds.
#include "effects/flare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <random>
#include <vector>

#include "effects/blend_tables.h"
#include "effects/simd_kernels.h"
#include "state/screen_size.h"
#include "support/effects_fixture.h"
#include "support/simd_paths.h"

namespace {

// Draws flares into the fixture's back buffer and checks the pixels they cover and those they must
// leave alone. Each test fills the sprite, calls drawFlare with a blend table and reads the page
// back through pixel. The blend tables must exist before the first draw, so SetUp builds them
// after the base fixture is ready.
class Flare : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    ensureBlendTables();
  }
  // Has no bounds check: x must stay below screenWidth and y below screenHeight.
  RGB565& pixel(int x, int y) { return backBuffer[y * screenWidth + x]; }
};

// Sprite entry (i, j) with intensity (i + 3 j) % 32, over black through blueBlend,
// makes each drawn pixel show which sprite entry landed on it.
int patternIntensity(int i, int j) { return (i + 3 * j) % 32; }

TEST_F(Flare, ClipsToThePageOnAllFourSides) {
  for (int i = 0; i < flareSize; ++i) {
    for (int j = 0; j < flareSize; ++j) {
      // The intensity sits in the top five bits. The low three are set so that a draw which fails
      // to drop them shows up.
      sprite[i * flareSize + j] = static_cast<std::uint8_t>(patternIntensity(i, j) << 3 | 7);
    }
  }
  // The sprite is 64 pixels square, so y = 136 just fits the 200 lines and 137 loses one row; x =
  // -63 leaves a single column and -64 none. At INT32_MAX, adding 64 for the far edge would
  // overflow 32 bits.
  struct Case {
    std::int32_t x, y;
  } const cases[] = {
      {100, 136},
      {100, 137},
      {100, 200},
      {100, 250},
      {100, -10},
      {100, -63},
      {100, -64},
      {256, 50},
      {257, 50},
      {320, 50},
      {-10, 50},
      {-63, 50},
      {-64, 50},
      {-10, -10},
      {257, 137},
      {319, 199},
      {0, 0},
      {-100, -100},
      {INT32_MIN, 50},
      {50, INT32_MIN},
      {INT32_MAX, 50},
      {50, INT32_MAX},
      {INT32_MIN, INT32_MIN},
      {INT32_MAX, INT32_MAX},
      {1000000, 1000000},
  };
  for (const Case& c : cases) {
    // Over black, blueBlend yields the intensity itself as the pixel value, so the page can be
    // compared with the pattern directly.
    std::fill_n(backBuffer, screenPixels, RGB565{0});
    drawFlare(c.x, c.y, blueBlend);
    ASSERT_TRUE(guardsIntact()) << c.x << "," << c.y;
    for (int sy = 0; sy < screenHeight; ++sy) {
      for (int sx = 0; sx < screenWidth; ++sx) {
        // Widened: the case positions themselves may be extreme.
        const std::int64_t i = std::int64_t{sy} - c.y, j = std::int64_t{sx} - c.x;
        // The row offset i comes from y and the column offset j from x; a transposed sprite fails
        // because the pattern weights them differently.
        const bool covered = i >= 0 && i < flareSize && j >= 0 && j < flareSize;
        const int expected =
            covered ? patternIntensity(static_cast<int>(i), static_cast<int>(j)) : 0;
        ASSERT_EQ(pixel(sx, sy), expected)
            << "flare at " << c.x << "," << c.y << ", pixel " << sx << "," << sy;
      }
    }
  }
}

TEST_F(Flare, SpriteBytesGiveIntensityByteOver8) {
  // Sprite byte, intensity it must give (as a blue value over black).
  const int cases[][2] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {128, 16}, {254, 31}, {255, 31}};
  for (const auto& c : cases) {
    std::fill(sprite.begin(), sprite.end(), static_cast<std::uint8_t>(c[0]));
    std::fill_n(backBuffer, screenPixels, RGB565{0});
    drawFlare(10, 20, blueBlend);
    EXPECT_EQ(pixel(10, 20), c[1]) << c[0];
    // The sprite's last corner: 10 + 63 and 20 + 63.
    EXPECT_EQ(pixel(73, 83), c[1]) << c[0];
  }
}

TEST_F(Flare, IndexesByTheUnsignedPixel) {
  std::fill(sprite.begin(), sprite.end(), std::uint8_t{255});
  // Read as a signed 16-bit value, 0x8000 would be negative and index in front of the table.
  // Unsigned, it selects entry 0x8000 * 32 + 31, which keeps red 16 and fills blue.
  std::fill_n(backBuffer, screenPixels, RGB565{0x8000});
  drawFlare(0, 0, blueBlend);
  EXPECT_EQ(pixel(0, 0), 0x801F);
  EXPECT_EQ(pixel(63, 63), 0x801F);
  // One column right of the sprite, so the background must remain.
  EXPECT_EQ(pixel(64, 63), 0x8000);
}

TEST_F(Flare, SecondFlareSaturatesRed) {
  std::fill(sprite.begin(), sprite.end(), std::uint8_t{128});  // k = 16
  drawFlare(40, 30, redBlend);
  EXPECT_EQ(pixel(40, 30), 16 << 11);
  // The second draw reads the pixels the first one left: 16 + 16 is 32, which is held at 31
  // instead of overflowing the red field.
  drawFlare(40, 30, redBlend);
  EXPECT_EQ(pixel(40, 30), 31 << 11);  // 16 + 16 saturates
  EXPECT_EQ(pixel(103, 93), 31 << 11);
  EXPECT_EQ(pixel(39, 30), 0);
}

// At a larger ScreenSize the sprite grows with the page: each intensity covers a block of
// scale x scale pixels from (x, y), clipped at that page's edges and nowhere past them.
TEST_F(Flare, AtALargerSizeEachIntensityCoversABlock) {
  for (int i = 0; i < flareSize; ++i) {
    for (int j = 0; j < flareSize; ++j) {
      sprite[i * flareSize + j] = static_cast<std::uint8_t>(patternIntensity(i, j) << 3 | 7);
    }
  }
  RGB565* const smallPage = backBuffer;
  for (const int scale : {2, 4}) {
    screenSize = screenSizeOfScale(scale);
    const int width = screenSize.width, height = screenSize.height, size = flareSize * scale;
    constexpr RGB565 guard = 0xBEEF;
    const std::size_t guardPixels = static_cast<std::size_t>(width) * 4;
    std::vector<RGB565> page(guardPixels + static_cast<std::size_t>(screenSize.pixels()) +
                             guardPixels);
    struct Case {
      std::int32_t x, y;
    };
    for (const Case c : {Case{100, 90}, Case{width - size + 1, height - 5}, Case{-size + 3, -7},
                         Case{width - 1, 0}, Case{-size, 10}, Case{width, 10}}) {
      std::fill(page.begin(), page.end(), guard);
      std::fill_n(page.begin() + static_cast<std::ptrdiff_t>(guardPixels), screenSize.pixels(),
                  RGB565{0});
      backBuffer = page.data() + guardPixels;
      drawFlare(c.x, c.y, blueBlend);
      for (std::size_t k = 0; k < guardPixels; ++k) {
        ASSERT_EQ(page[k], guard) << scale << "x, " << c.x << "," << c.y;
        ASSERT_EQ(page[page.size() - 1 - k], guard) << scale << "x, " << c.x << "," << c.y;
      }
      for (int sy = 0; sy < height; ++sy) {
        for (int sx = 0; sx < width; ++sx) {
          const int i = sy - c.y, j = sx - c.x;
          const bool covered = i >= 0 && i < size && j >= 0 && j < size;
          const int expected = covered ? patternIntensity(i / scale, j / scale) : 0;
          ASSERT_EQ(backBuffer[sy * width + sx], expected)
              << scale << "x, flare at " << c.x << "," << c.y << ", pixel " << sx << "," << sy;
        }
      }
    }
  }
  screenSize = ScreenSize{};
  backBuffer = smallPage;
}

// Above 320x200 drawFlares blends in row bands on several threads: each pixel as the
// flares drawn one after another make it, for overlapping flares and ones past the edges.
TEST_F(Flare, InRowBandsEachPixelAsOneAfterAnother) {
  for (int i = 0; i < flareEntries; ++i)
    sprite[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 37 % 256);
  RGB565* const smallPage = backBuffer;
  for (const int scale : {2, 8}) {
    screenSize = screenSizeOfScale(scale);
    const int width = screenSize.width, height = screenSize.height, size = flareSize * scale;
    const FlareDraw flares[] = {{width / 3, height / 4, greenBlend},
                                {width / 3 + size / 2, height / 4 + size / 3, redBlend},
                                {-size / 2, height - size / 2, blueBlend},
                                {width / 3, height / 4 + 7, blueBlend},
                                {width, 0, redBlend},
                                {INT32_MIN, INT32_MAX, greenBlend}};
    std::vector<RGB565> start(static_cast<std::size_t>(screenSize.pixels()));
    for (std::size_t p = 0; p < start.size(); ++p) start[p] = static_cast<RGB565>(p * 2654435761u);
    std::vector<RGB565> expected = start;
    backBuffer = expected.data();
    for (const FlareDraw& f : flares) drawFlare(f.x, f.y, f.table);
    for (int threads = 1; threads <= maxDrawThreads; ++threads) {
      drawThreads = threads;
      std::vector<RGB565> page = start;
      backBuffer = page.data();
      drawFlares(flares, 6);
      ASSERT_EQ(page, expected) << scale << "x on " << threads << " threads";
    }
  }
  drawThreads = 1;
  screenSize = ScreenSize{};
  backBuffer = smallPage;
}

// A 320x200 row of a flare on each vector path: the pixels of the scalar kernel, through a
// table whose entry d * 32 of intensity 0 is not d (so a path that looks such lanes up
// rather than leaving them shows), with rows of every length about the vector steps.
TEST(FlareRow, VectorRowsAreTheScalarRows) {
  forEachVectorPath(
      effectsKernels, [](SimdPath, const EffectsKernels& kernels, const EffectsKernels& reference) {
        std::vector<RGB565> table(std::size_t{65536} * 32);
        for (std::size_t e = 0; e < table.size(); ++e)
          table[e] = static_cast<RGB565>(e * 2654435761u >> 13);
        std::mt19937 random(9);
        std::uniform_int_distribution<int> byte(0, 255), dark(0, 7), pixel(0, 65535);
        for (int count = 0; count <= 64; ++count) {
          for (int kind = 0; kind < 3; ++kind) {
            // Any bytes; dark bytes (0..7) but one in a run of 16; dark halves either side.
            std::vector<std::uint8_t> sprite(static_cast<std::size_t>(count));
            for (int j = 0; j < count; ++j) {
              const bool lit = kind == 0 || (kind == 1 ? j == count / 2 : (j / 8) % 2 == 1);
              sprite[static_cast<std::size_t>(j)] =
                  static_cast<std::uint8_t>(lit ? byte(random) : dark(random));
            }
            std::vector<RGB565> expected(static_cast<std::size_t>(count) + 2);
            for (RGB565& p : expected) p = static_cast<RGB565>(pixel(random));
            std::vector<RGB565> actual = expected;
            reference.blendFlareRow(expected.data() + 1, sprite.data(), count, table.data());
            kernels.blendFlareRow(actual.data() + 1, sprite.data(), count, table.data());
            ASSERT_EQ(actual, expected) << count << " pixels, kind " << kind;
          }
        }
      });
}
}  // namespace
