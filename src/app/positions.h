// Light and flare positions derived from the carrier meshes.
#pragma once

#include <cstdint>

#include "state/mesh.h"

// A position off both the texture and the screen: stands for every value that
// is not finite or lies beyond +-100,000, where no light is sampled and no
// flare drawn, so nothing out of range is ever converted to an integer.
constexpr std::int32_t offPosition = 1000000;

struct LightPosition {
  std::int32_t x, y;
};
struct FlarePosition {
  std::int32_t x, y;
};

// Texture-space light: (240 x, -240 z) of a model vertex, truncated toward zero.
LightPosition lightPosition(const MeshVertex& modelVertex);
// Top-left corner of a flare centred on a view vertex's screen position.
FlarePosition flarePosition(const MeshVertex& viewVertex);
