// Shared pieces of the light texture composers of every path: channels, light spots, row samples.
#pragma once

#include <cstdint>

#include "effects/bump_maps.h"
#include "effects/light_texture.h"
#include "effects/simd_kernels.h"

namespace compose {

// The RGB565 field a light feeds.
enum class Channel { red, green, blue };

// A light position in light-map entries.
struct LightSpot {
  std::int32_t x, y;
};

// The field value of intensity L (0..255), already in place: red and blue take
// L >> 3, green L >> 2.
constexpr std::uint32_t placedValue(Channel channel, std::uint32_t intensity) {
  switch (channel) {
    case Channel::red:
      return (intensity >> 3) << 11;
    case Channel::green:
      return (intensity >> 2) << 5;
    case Channel::blue:
      return intensity >> 3;
  }
  return 0;
}

// A texel's sample column is x + (j - 1) + slopeX with j - 1 in 0..253 and the
// slope an int16, so a light farther than 33,023 entries from either edge is
// never sampled. Clamping a coordinate to +-65,536 therefore changes no texel and
// keeps every sampling sum of the vector paths far inside 32 bits.
constexpr std::int32_t lightCoordinateLimit = 65536;
constexpr std::int32_t clampLightCoordinate(std::int32_t c) {
  return c < -lightCoordinateLimit ? -lightCoordinateLimit
                                   : (c > lightCoordinateLimit ? lightCoordinateLimit : c);
}
constexpr LightSpot clampedSpot(std::int32_t x, std::int32_t y) {
  return {clampLightCoordinate(x), clampLightCoordinate(y)};
}

// Lights within +-32,512 entries in both coordinates: then x plus a row
// position (0..255) and y + (i - 1) fit 16 bits, and a 16-bit saturating add of
// any int16 slope is exact wherever the true sum lies in 0..255 and stays
// outside 0..255 wherever it does not, so the vector paths may sample in 16-bit
// lanes.
constexpr std::int32_t narrowLightLimit = 32767 - 255;
constexpr bool isNarrow(LightSpot spot) {
  return spot.x >= -narrowLightLimit && spot.x <= narrowLightLimit && spot.y >= -narrowLightLimit &&
         spot.y <= narrowLightLimit;
}

// Whether some texel could sample the light for some int16 slopes; a light that
// fails this leaves every adding composer a no-op.
constexpr bool mayBeSampled(LightSpot spot) {
  constexpr std::int32_t low = -(253 + 32767);  // the largest offset and slope still reach 0
  constexpr std::int32_t high = 255 + 32768;    // the smallest slope still reaches 255
  return spot.x >= low && spot.x <= high && spot.y >= low && spot.y <= high;
}

// Interior texels: rows and columns 1..254.
constexpr int firstInterior = 1;
constexpr int lastInterior = mapSize - 2;

// The vector paths count a light that is not sampled as L = 0. That is exact
// for all five composers: a writing composer gives 0 in that light's field
// either way (setBlueLight's "texel 0" is its blue field 0 with red and green
// 0), and an adding composer adds 0, leaving the texel as it was.

// The light map is a cone, and the vector paths compute it rather than read it:
// buildLightMap stores at entry (U, V) the truncation of 256 - sqrt(d), d = 4r²,
// r² = (U - 128)² + (V - 128)², where that lies in 0..255 (else 0), and 255 at
// the centre. That is coneIntensity(r²) for every entry:
// - d = 0 (the centre): isqrt(0) = 0 gives 255.
// - d = k² > 0: sqrt(d) = k exactly, 256 - k, and isqrt(k² - 1) = k - 1.
// - d not a square, k = isqrt(d): sqrt(d) is irrational, strictly between k and
//   k + 1 (and, for d < 2^17, farther than 2^-10 from both, far beyond the
//   double's rounding), so 256 - sqrt(d) truncates to 255 - k where that is at
//   least 0; and isqrt(d - 1) = k, as k² <= d - 1.
// - 256 - sqrt(d) in (-1, 0) truncates to 0, stored as 0; below -1 nothing is
//   stored and the entry keeps the 0 of static storage: max(0, ...) both.
// The vector paths take isqrt(m) as the single-precision square root truncated,
// m = 4r² - 1 < 2^17: m is a float exactly, the root is correctly rounded, and
// for k = isqrt(m) the root lies in [k, k + 1 - 1/(2k + 2)], whose ends round to
// at least k and to below k + 1 (half an ulp there is at most 2^-15 < 1/726).
// The tests check both over the whole domain.
constexpr std::int32_t lightMapCentre = 128;
constexpr std::uint32_t isqrt(std::uint32_t m) {
  std::uint32_t k = 0;
  while ((k + 1) * (k + 1) <= m) ++k;
  return k;
}
constexpr std::uint8_t coneIntensity(std::uint32_t squaredRadius) {
  const std::uint32_t d = 4 * squaredRadius;
  const std::uint32_t k = isqrt(d == 0 ? 0 : d - 1);
  return static_cast<std::uint8_t>(k > 255 ? 0 : 255 - k);
}

}  // namespace compose
