// drawFlare: clipping on all four sides, the sprite's mapping, saturation and the page bounds.
#include "effects/flare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "effects/blend_tables.h"
#include "support/effects_fixture.h"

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

}  // namespace
