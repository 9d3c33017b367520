// The LightTexture and its five composers.
#pragma once

#include <cstdint>

#include "state/light_texture.h"

// The composers of activeSimdPath() (see simd_kernels.h); every path writes the same texels.
void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY);
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY);
void setBlueLight(std::int32_t x, std::int32_t y);
void addGreenLight(std::int32_t x, std::int32_t y);
void addRedLight(std::int32_t x, std::int32_t y);
