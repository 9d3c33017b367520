// The FlareSprite and drawFlare: the sprite clipped to the page and blended through a table.
#include "effects/flare.h"

#include <algorithm>
#include <vector>

#include "base/weighted_bands.h"
#include "base/worker_pool.h"
#include "effects/simd_kernels.h"

std::uint8_t* flareSprite = nullptr;

void drawFlareRows(std::int32_t x, std::int32_t y, const RGB565* table, int firstRow, int endRow) {
  // At a larger ScreenSize every sprite intensity covers a block of scale x scale pixels.
  const int shift = screenSize.scaleShift();
  const int size = flareSize << shift;
  const int width = screenSize.width, height = screenSize.height;
  // A sprite wholly off the page draws nothing. Returning first also keeps -y,
  // -x, height - y and width - x below from overflowing for extreme positions.
  if (y <= -size || y >= height || x <= -size || x >= width) return;
  // Sprite rows i with top <= y + i < end, top and end within the page.
  const int top = std::clamp(firstRow, 0, height), end = std::clamp(endRow, 0, height);
  const int rowStart = y < top ? top - y : 0;
  const int rowEnd = y > end - size ? end - y : size;
  const int colStart = x < 0 ? -x : 0;
  const int colEnd = x > width - size ? width - x : size;
  const EffectsKernels& kernels = activeEffectsKernels();
  // Above 320x200 a sprite row is widened once, each byte repeated scale times, and that
  // row of bytes blended as a 320x200 row is: the same intensity on every pixel.
  std::uint8_t widened[flareSize * maxResolutionScale];
  int widenedRow = -1;
  for (int i = rowStart; i < rowEnd; ++i) {
    const int spriteRow = i >> shift;
    const std::uint8_t* sprite = flareSprite + spriteRow * flareSize;
    RGB565* pixels = backBuffer + (y + i) * width + x;
    if (shift != 0) {
      if (spriteRow != widenedRow) {
        for (int j = colStart; j < colEnd; ++j) widened[j] = sprite[j >> shift];
        widenedRow = spriteRow;
      }
      sprite = widened;
    }
    kernels.blendFlareRow(pixels + colStart, sprite + colStart, colEnd - colStart, table);
  }
}

void drawFlare(std::int32_t x, std::int32_t y, const RGB565* table) {
  drawFlareRows(x, y, table, 0, screenSize.height);
}

void drawFlares(const FlareDraw* flares, int count) {
  const int bands = rowBandCount();
  if (bands == 1) {
    for (int f = 0; f < count; ++f) drawFlare(flares[f].x, flares[f].y, flares[f].table);
    return;
  }
  // A row's work is the sprite rows that cross it; the bands cut where that splits evenly.
  const int height = screenSize.height, size = flareSize << screenSize.scaleShift();
  static std::vector<std::uint32_t> rowWork;
  rowWork.assign(static_cast<std::size_t>(height), 0);
  for (int f = 0; f < count; ++f) {
    const std::int32_t y = flares[f].y;
    if (y <= -size || y >= height) continue;
    for (int r = std::max(y, 0); r < std::min(y + size, height); ++r)
      ++rowWork[static_cast<std::size_t>(r)];
  }
  int tops[maxWorkerParts + 1];
  splitRowsByWeight(rowWork.data(), height, bands, tops);
  runInParts(bands, [&](int k) {
    for (int f = 0; f < count; ++f)
      drawFlareRows(flares[f].x, flares[f].y, flares[f].table, tops[k], tops[k + 1]);
  });
}

void effects::scalar::blendFlareRow(RGB565* pixels, const std::uint8_t* sprite, int count,
                                    const RGB565* table) {
  for (int j = 0; j < count; ++j) {
    // Entry d * 32 + 0 of every built BlendTable is d, so intensity 0 (sprite
    // bytes 0..7, about half of a glow) leaves the pixel as it is: skip the read.
    const unsigned k = sprite[j] >> 3;
    if (k == 0) continue;
    // The pixel taken as unsigned 16 bits indexes its row of 32 intensities.
    const unsigned d = pixels[j];
    pixels[j] = table[d * 32 + k];
  }
}
