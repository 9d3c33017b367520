// The FlareSprite and drawFlare: the sprite clipped to the page and blended through a table.
#include "effects/flare.h"

std::uint8_t* flareSprite = nullptr;

void drawFlare(std::int32_t x, std::int32_t y, const RGB565* table) {
  // A sprite wholly off the page draws nothing. Returning first also keeps -y,
  // -x, 200 - y and 320 - x below from overflowing for extreme positions.
  if (y <= -flareSize || y >= screenHeight || x <= -flareSize || x >= screenWidth) return;
  const int rowStart = y < 0 ? -y : 0;
  const int rowEnd = y > screenHeight - flareSize ? screenHeight - y : flareSize;
  const int colStart = x < 0 ? -x : 0;
  const int colEnd = x > screenWidth - flareSize ? screenWidth - x : flareSize;
  for (int i = rowStart; i < rowEnd; ++i) {
    const std::uint8_t* sprite = flareSprite + i * flareSize;
    RGB565* pixels = backBuffer + (y + i) * screenWidth + x;
    for (int j = colStart; j < colEnd; ++j) {
      // Entry d * 32 + 0 of every built BlendTable is d, so intensity 0 (sprite
      // bytes 0..7, about half of a glow) leaves the pixel as it is: skip the read.
      const unsigned k = sprite[j] >> 3;
      if (k == 0) continue;
      // The pixel taken as unsigned 16 bits indexes its row of 32 intensities.
      const unsigned d = pixels[j];
      pixels[j] = table[d * 32 + k];
    }
  }
}
