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
//
// One row's lookups, staged between the vector passes: for each light and each
// texel of the row (position j - 1), the light-map entry V * 256 + U (any entry
// where the light is not sampled), 0xFFFF where it is sampled, 0 where it is
// not, and the intensity read.
constexpr int maxLights = 3;
struct RowSamples {
  alignas(32) std::uint16_t entries[maxLights][mapSize];
  alignas(32) std::uint16_t sampled[maxLights][mapSize];
  alignas(32) std::uint8_t intensities[maxLights][mapSize];
};

// intensities[l][p] = lightMap[entries[l][p]] for the first lightCount lights,
// at least where sampled[l][p] is set: plain loads, one per texel and light.
void lookUpIntensities(RowSamples& row, int lightCount);

}  // namespace compose
