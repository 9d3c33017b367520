// ScreenPolygon: up to ten corners, the unit of clipping and scan conversion.
#pragma once

#include <cstdint>

#include "state/mesh.h"

constexpr int screenPolygonCapacity = 10;

struct ScreenPolygon {
  MeshVertex vertex[screenPolygonCapacity];
  std::int32_t count;
};
