// The kernels of the effects, one table per instruction-set path, and the table in force.
#pragma once

#include <cstdint>

#include "base/simd_path.h"
#include "state/back_buffer.h"

// Every path's kernels write the same values; the scalar ones are the
// reference, written as designed. The design's functions (the composers of
// light_texture.h, deriveSlopeMaps and advanceBumpFrame, buildBlendTables) run
// the table of activeSimdPath().
struct EffectsKernels {
  // The five composers, with the arguments of light_texture.h.
  void (*composeLightTexture3)(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                               std::int32_t greenY, std::int32_t blueX, std::int32_t blueY);
  void (*composeLightTexture2)(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                               std::int32_t redY);
  void (*setBlueLight)(std::int32_t x, std::int32_t y);
  void (*addGreenLight)(std::int32_t x, std::int32_t y);
  void (*addRedLight)(std::int32_t x, std::int32_t y);
  // Both SlopeMaps from a height map, as deriveSlopeMaps defines them.
  void (*deriveSlopeMaps)(const std::uint8_t* heights);
  // workingHeightMap = min(baseHeightMap + frame, 255), entry by entry.
  void (*addBumpFrame)(const std::uint8_t* frame);
  // Every entry of redBlend, greenBlend and blueBlend, in this order.
  void (*buildBlendTables)();
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the scalar ones.
const EffectsKernels& effectsKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const EffectsKernels& activeEffectsKernels();
