// The effects' kernels, listed once: their declarations for each instruction-set path, the
// table type, the table of a path and the table in force.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/simd_kernels.h"
#include "base/simd_path.h"
#include "state/back_buffer.h"

// Every path's kernels write the same values; the scalar ones are the reference, written
// as designed (light_texture.cpp, bump_maps.cpp, blend_tables.cpp; beside them the _sse2
// and _avx2 forms, x86-64 only, AVX2 run where the CPU has it). The design's functions run
// the table of activeSimdPath():
// - the five composers, with the arguments of light_texture.h (their glue is made here);
// - deriveSlopeMaps: both SlopeMaps from a height map (glue made here);
// - addBumpFrame: workingHeightMap = min(baseHeightMap + frame, 255), entry by entry (run
//   by advanceBumpFrame);
// - buildBlendTables: every entry of redBlend, greenBlend and blueBlend, in this order (run
//   by the design's buildBlendTables once the tables' pages are asked for);
// - clearPixels: count pixels from pixels set to 0 (black), as the frame's page clear
//   (glue made here);
// - blendFlareRow: one row of a flare at 320x200, count pixels blended with the sprite row
//   through a BlendTable as drawFlare blends them (run by drawFlare).
#define QUORVANE_EFFECTS_KERNELS(DESIGN, INNER)                                           \
  DESIGN(void, composeLightTexture3,                                                      \
         (std::int32_t redX, std::int32_t redY, std::int32_t greenX, std::int32_t greenY, \
          std::int32_t blueX, std::int32_t blueY),                                        \
         (redX, redY, greenX, greenY, blueX, blueY))                                      \
  DESIGN(void, composeLightTexture2,                                                      \
         (std::int32_t blueX, std::int32_t blueY, std::int32_t redX, std::int32_t redY),  \
         (blueX, blueY, redX, redY))                                                      \
  DESIGN(void, setBlueLight, (std::int32_t x, std::int32_t y), (x, y))                    \
  DESIGN(void, addGreenLight, (std::int32_t x, std::int32_t y), (x, y))                   \
  DESIGN(void, addRedLight, (std::int32_t x, std::int32_t y), (x, y))                     \
  DESIGN(void, deriveSlopeMaps, (const std::uint8_t* heights), (heights))                 \
  INNER(void, addBumpFrame, (const std::uint8_t* frame))                                  \
  INNER(void, buildBlendTables, ())                                                       \
  DESIGN(void, clearPixels, (RGB565 * pixels, std::size_t count), (pixels, count))        \
  INNER(void, blendFlareRow,                                                              \
        (RGB565 * pixels, const std::uint8_t* sprite, int count, const RGB565* table))

QUORVANE_DECLARE_KERNELS(QUORVANE_EFFECTS_KERNELS, effects::scalar)
QUORVANE_DECLARE_KERNELS(QUORVANE_EFFECTS_KERNELS, effects::sse2)
QUORVANE_DECLARE_KERNELS(QUORVANE_EFFECTS_KERNELS, effects::avx2)

struct EffectsKernels {
  QUORVANE_EFFECTS_KERNELS(QUORVANE_KERNEL_POINTER, QUORVANE_KERNEL_POINTER)
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the scalar ones.
const EffectsKernels& effectsKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const EffectsKernels& activeEffectsKernels();
