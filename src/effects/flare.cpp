// The FlareSprite and drawFlare: the sprite clipped to the page and blended through a table.
#include "effects/flare.h"

#include "effects/simd_kernels.h"

std::uint8_t* flareSprite = nullptr;

void drawFlare(std::int32_t x, std::int32_t y, const RGB565* table) {
  // At a larger ScreenSize every sprite intensity covers a block of scale x scale pixels.
  const int shift = screenSize.scaleShift();
  const int size = flareSize << shift;
  const int width = screenSize.width, height = screenSize.height;
  // A sprite wholly off the page draws nothing. Returning first also keeps -y,
  // -x, height - y and width - x below from overflowing for extreme positions.
  if (y <= -size || y >= height || x <= -size || x >= width) return;
  const int rowStart = y < 0 ? -y : 0;
  const int rowEnd = y > height - size ? height - y : size;
  const int colStart = x < 0 ? -x : 0;
  const int colEnd = x > width - size ? width - x : size;
  const EffectsKernels& kernels = activeEffectsKernels();
  for (int i = rowStart; i < rowEnd; ++i) {
    const std::uint8_t* sprite = flareSprite + (i >> shift) * flareSize;
    RGB565* pixels = backBuffer + (y + i) * width + x;
    if (shift == 0) {
      kernels.blendFlareRow(pixels + colStart, sprite + colStart, colEnd - colStart, table);
      continue;
    }
    for (int j = colStart; j < colEnd; ++j) {
      // Entry d * 32 + 0 of every built BlendTable is d, so intensity 0 (sprite
      // bytes 0..7, about half of a glow) leaves the pixel as it is: skip the read.
      const unsigned k = sprite[j >> shift] >> 3;
      if (k == 0) continue;
      // The pixel taken as unsigned 16 bits indexes its row of 32 intensities.
      const unsigned d = pixels[j];
      pixels[j] = table[d * 32 + k];
    }
  }
}

void effects::scalar::blendFlareRow(RGB565* pixels, const std::uint8_t* sprite, int count,
                                    const RGB565* table) {
  for (int j = 0; j < count; ++j) {
    // As drawFlare's loop above, one sprite intensity a pixel.
    const unsigned k = sprite[j] >> 3;
    if (k == 0) continue;
    const unsigned d = pixels[j];
    pixels[j] = table[d * 32 + k];
  }
}
