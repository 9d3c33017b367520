// The LightTexture and its five composers.
#pragma once

#include <cstdint>

#include "base/simd_path.h"
#include "display/back_buffer.h"

// 256x256 RGB565 texels; texel (row r, column k) is element r * 256 + k.
extern RGB565* lightTexture;

void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY);
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY);
void setBlueLight(std::int32_t x, std::int32_t y);
void addGreenLight(std::int32_t x, std::int32_t y);
void addRedLight(std::int32_t x, std::int32_t y);

// The five composers of one instruction-set path. Every path writes the same
// texels; the scalar one is the reference. The functions above run the path of
// activeSimdPath().
struct LightComposers {
  void (*composeLightTexture3)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t);
  void (*composeLightTexture2)(std::int32_t, std::int32_t, std::int32_t, std::int32_t);
  void (*setBlueLight)(std::int32_t, std::int32_t);
  void (*addGreenLight)(std::int32_t, std::int32_t);
  void (*addRedLight)(std::int32_t, std::int32_t);
};

// The composers of a path; a path the CPU lacks (simdPathAvailable) gives the scalar ones.
const LightComposers& lightComposers(SimdPath path);
