// The reference composers: one texel at a time, the sampling rule written out as designed.
#include "effects/compose_lights.h"

#include <cstddef>

namespace compose {
namespace {

// One light's sample for texel (i, j), or nothing: U and V are summed in 64 bits,
// so every int32 position is taken exactly as given.
bool sampleLight(LightSpot spot, int i, int j, std::uint32_t& intensity) {
  const int t = i * mapSize + j;
  const std::int64_t u = std::int64_t{spot.x} + (j - 1) + slopeX[t];
  const std::int64_t v = std::int64_t{spot.y} + (i - 1) + slopeY[t];
  if (u < 0 || u > 255 || v < 0 || v > 255) return false;
  intensity = lightMap[v * mapSize + u];
  return true;
}

// A writing composer: each texel is the sum of the placed values of its lights;
// a light that is not sampled adds nothing.
template <Channel... channels>
void writeLights(const LightSpot (&spots)[sizeof...(channels)]) {
  constexpr Channel feeds[] = {channels...};
  for (int i = firstInterior; i <= lastInterior; ++i) {
    for (int j = firstInterior; j <= lastInterior; ++j) {
      std::uint32_t texel = 0;
      for (std::size_t l = 0; l < sizeof...(channels); ++l) {
        std::uint32_t intensity;
        if (sampleLight(spots[l], i, j, intensity)) texel += placedValue(feeds[l], intensity);
      }
      lightTexture[i * mapSize + j] = static_cast<RGB565>(texel);
    }
  }
}

// An adding composer: a sampled light adds its placed value to the texel, modulo
// 65,536; a light that is not sampled leaves the texel as it is.
template <Channel channel>
void addLight(LightSpot spot) {
  for (int i = firstInterior; i <= lastInterior; ++i) {
    for (int j = firstInterior; j <= lastInterior; ++j) {
      std::uint32_t intensity;
      if (!sampleLight(spot, i, j, intensity)) continue;
      RGB565& texel = lightTexture[i * mapSize + j];
      texel = static_cast<RGB565>(texel + placedValue(channel, intensity));
    }
  }
}

}  // namespace
}  // namespace compose

namespace effects::scalar {
using compose::Channel;

void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY) {
  compose::writeLights<Channel::red, Channel::green, Channel::blue>(
      {{redX, redY}, {greenX, greenY}, {blueX, blueY}});
}
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY) {
  compose::writeLights<Channel::blue, Channel::red>({{blueX, blueY}, {redX, redY}});
}
void setBlueLight(std::int32_t x, std::int32_t y) { compose::writeLights<Channel::blue>({{x, y}}); }
void addGreenLight(std::int32_t x, std::int32_t y) { compose::addLight<Channel::green>({x, y}); }
void addRedLight(std::int32_t x, std::int32_t y) { compose::addLight<Channel::red>({x, y}); }

}  // namespace effects::scalar
