// The LightMap cone, the height maps, slope derivation and the bump animation step.
#include "effects/bump_maps.h"

#include <cmath>
#include <cstring>

#include "effects/simd_kernels.h"

std::uint8_t lightMap[mapEntries];
std::uint8_t* workingHeightMap = nullptr;
std::uint8_t* baseHeightMap = nullptr;
std::uint8_t* bumpFrames[3] = {nullptr, nullptr, nullptr};
std::int16_t* slopeX = nullptr;
std::int16_t* slopeY = nullptr;
int bumpFrameIndex = 0;

namespace {
constexpr int bumpFrameCount = 3;
}  // namespace

void effects::scalar::deriveSlopeMaps(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int j = 1; j < mapSize - 1; ++j) {
      const int t = i * mapSize + j;
      // >> of a negative int is an arithmetic shift: division by 2 toward minus infinity.
      slopeX[t] = static_cast<std::int16_t>((heights[t - 1] - heights[t + 1]) >> 1);
      slopeY[t] = static_cast<std::int16_t>((heights[t - mapSize] - heights[t + mapSize]) >> 1);
    }
  }
}

void effects::scalar::addBumpFrame(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; ++t) {
    const int sum = baseHeightMap[t] + frame[t];
    workingHeightMap[t] = static_cast<std::uint8_t>(sum < 255 ? sum : 255);
  }
}

void buildLightMap() {
  // d depends on i and j only through (2i - 256)^2 and (2j - 256)^2, so entries
  // (i, j), (256 - i, j), (i, 256 - j) and (256 - i, 256 - j) compute the same n:
  // one quarter is computed and stored at each of its mirror images in the map
  // (row and column 0 have none). The entries stored, and their values, are
  // exactly those of the loop over every entry.
  for (int i = 0; i <= 128; ++i) {
    for (int j = 0; j <= 128; ++j) {
      const int di = 2 * i - 256;
      const int dj = 2 * j - 256;
      const int d = di * di + dj * dj;
      const double v = 256.0 - std::sqrt(static_cast<double>(d));
      // v lies in [256 - sqrt(131072), 256], so the conversion is always in range.
      const int n = static_cast<int>(v);
      if (n < 0 || n > 255) continue;
      const auto value = static_cast<std::uint8_t>(n);
      lightMap[i * mapSize + j] = value;
      if (i > 0) lightMap[(256 - i) * mapSize + j] = value;
      if (j > 0) lightMap[i * mapSize + (256 - j)] = value;
      if (i > 0 && j > 0) lightMap[(256 - i) * mapSize + (256 - j)] = value;
    }
  }
  lightMap[128 * mapSize + 128] = 255;  // n was 256 there, which does not fit
}

void buildStartupSlopeMaps() {
  std::memcpy(workingHeightMap, baseHeightMap, mapEntries);
  deriveSlopeMaps(workingHeightMap);
}

void advanceBumpFrame() {
  const std::uint8_t* frame = bumpFrames[bumpFrameIndex];
  // Outside the scene's lifetime (before initScene, after shutdownScene) there
  // are no maps to animate: only the frame sequence moves on.
  const bool mapsExist = frame != nullptr && baseHeightMap != nullptr &&
                         workingHeightMap != nullptr && slopeX != nullptr && slopeY != nullptr;
  if (mapsExist) {
    // The copy of the base and the saturating add of the frame in one pass:
    // each entry becomes min(base + frame, 255), exactly what copying and then
    // adding gives; then the slopes of the sum.
    const EffectsKernels& kernels = activeEffectsKernels();
    kernels.addBumpFrame(frame);
    kernels.deriveSlopeMaps(workingHeightMap);
  }
  bumpFrameIndex = bumpFrameIndex + 1 == bumpFrameCount ? 0 : bumpFrameIndex + 1;
}
