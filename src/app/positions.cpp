// Light and flare positions: products and sums in double, truncated toward zero.
#include "app/positions.h"

#include "state/screen_size.h"

namespace {
std::int32_t truncateCoordinate(double value) {
  // The negated test also catches NaN.
  if (!(value >= -100000.0 && value <= 100000.0)) return offPosition;
  return static_cast<std::int32_t>(value);
}
}  // namespace

LightPosition lightPosition(const MeshVertex& modelVertex) {
  return {truncateCoordinate(240.0 * static_cast<double>(modelVertex.x)),
          truncateCoordinate(-240.0 * static_cast<double>(modelVertex.z))};
}

FlarePosition flarePosition(const MeshVertex& viewVertex) {
  // Half the sprite's size at the run's ScreenSize: -32 at 320x200.
  const double half = -32.0 * screenSize.scale;
  return {truncateCoordinate(static_cast<double>(viewVertex.screenX) + half),
          truncateCoordinate(static_cast<double>(viewVertex.screenY) + half)};
}
