// Builds the flare: core, halo and rays summed over the distance from the middle.
#include "flare_sprite.h"

#include <cmath>

#include "shape_math.h"

namespace {
// r is the distance from the sprite's middle over half its side (1 at the
// inscribed circle); every term is 0 from r = 1 on, so the border stays black.
double halo(double r) { return 0.62 * hill(r * r) * (1.0 - 0.35 * r); }
double core(double r) { return 0.75 * hill((r / 0.22) * (r / 0.22)); }
double rays(double r, double angle) {
  const double spike = std::pow(std::fabs(std::cos(2.0 * angle)), 40.0);  // along the axes
  const double fade = 1.0 - r;
  return r < 1.0 ? 0.45 * spike * fade * fade : 0.0;
}
}  // namespace

std::string makeFlareSprite() {
  constexpr double middle = (flareSide - 1) / 2.0;
  constexpr double halfSide = flareSide / 2.0;
  std::string bytes;  // row by row
  bytes.reserve(flareSide * flareSide);
  for (int row = 0; row < flareSide; ++row) {
    for (int column = 0; column < flareSide; ++column) {
      const double dx = column - middle, dy = row - middle;
      const double r = std::sqrt(dx * dx + dy * dy) / halfSide;
      const double intensity = clamp01(halo(r) + core(r) + rays(r, std::atan2(dy, dx)));
      bytes += static_cast<char>(static_cast<unsigned char>(std::lround(intensity * 255.0)));
    }
  }
  return bytes;
}
