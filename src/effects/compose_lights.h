// Shared pieces of the light texture composers: channels, light spots, the per-path tables.
#pragma once

#include <cstdint>

#include "effects/bump_maps.h"
#include "effects/light_texture.h"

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

const LightComposers& scalarComposers();
const LightComposers& sse2Composers();
const LightComposers& avx2Composers();

}  // namespace compose
