// Light and flare positions: products and sums in double, truncated toward zero.
#include "app/positions.h"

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
  return {truncateCoordinate(static_cast<double>(viewVertex.screenX) + -32.0),
          truncateCoordinate(static_cast<double>(viewVertex.screenY) + -32.0)};
}
