// The 64x64 flare glow: data/flare.raw.
#pragma once

#include <string>

constexpr int flareSide = 64;

// 4,096 bytes, row by row: a white-hot core, a soft halo falling smoothly to
// 0 before the border, and four faint rays.
std::string makeFlareSprite();
