// The LightMap cone, the height maps, slope derivation and the bump animation step.
#include "effects/bump_maps.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::uint8_t lightMap[mapEntries];
std::uint8_t* workingHeightMap = nullptr;
std::uint8_t* baseHeightMap = nullptr;
std::uint8_t* bumpFrames[3] = {nullptr, nullptr, nullptr};
std::int16_t* slopeX = nullptr;
std::int16_t* slopeY = nullptr;
int bumpFrameIndex = 0;

namespace {
constexpr int bumpFrameCount = 3;

// The slopes of columns first..first+15 of interior row i: 16 texels per pass,
// heights widened to 16 bits, differences shifted arithmetically as in the scalar form.
#if defined(__SSE2__)
void deriveSixteen(const std::uint8_t* heights, int i, int first) {
  const __m128i zero = _mm_setzero_si128();
  const std::uint8_t* centre = heights + i * mapSize + first;
  const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre - 1));
  const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + 1));
  const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre - mapSize));
  const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + mapSize));
  const __m128i dxLow = _mm_sub_epi16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero));
  const __m128i dxHigh = _mm_sub_epi16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero));
  const __m128i dyLow = _mm_sub_epi16(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(down, zero));
  const __m128i dyHigh = _mm_sub_epi16(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(down, zero));
  __m128i* outX = reinterpret_cast<__m128i*>(slopeX + i * mapSize + first);
  __m128i* outY = reinterpret_cast<__m128i*>(slopeY + i * mapSize + first);
  _mm_storeu_si128(outX, _mm_srai_epi16(dxLow, 1));
  _mm_storeu_si128(outX + 1, _mm_srai_epi16(dxHigh, 1));
  _mm_storeu_si128(outY, _mm_srai_epi16(dyLow, 1));
  _mm_storeu_si128(outY + 1, _mm_srai_epi16(dyHigh, 1));
}
#endif
}  // namespace

void buildLightMap() {
  for (int i = 0; i < mapSize; ++i) {
    for (int j = 0; j < mapSize; ++j) {
      const int di = 2 * i - 256;
      const int dj = 2 * j - 256;
      const int d = di * di + dj * dj;
      const double v = 256.0 - std::sqrt(static_cast<double>(d));
      // v lies in [256 - sqrt(131072), 256], so the conversion is always in range.
      const int n = static_cast<int>(v);
      if (n >= 0 && n <= 255) lightMap[i * mapSize + j] = static_cast<std::uint8_t>(n);
    }
  }
  lightMap[128 * mapSize + 128] = 255;  // n was 256 there, which does not fit
}

void buildStartupSlopeMaps() {
  std::memcpy(workingHeightMap, baseHeightMap, mapEntries);
  deriveSlopeMaps(workingHeightMap);
}

void deriveSlopeMaps(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
#if defined(__SSE2__)
    // Columns 1..240 in fifteen passes, then 239..254: the overlap recomputes
    // two entries from the same heights, so it writes the same values again.
    for (int first = 1; first < 241; first += 16) deriveSixteen(heights, i, first);
    deriveSixteen(heights, i, mapSize - 1 - 16);
#else
    for (int j = 1; j < mapSize - 1; ++j) {
      const int t = i * mapSize + j;
      // >> of a negative int is an arithmetic shift: division by 2 toward minus infinity.
      slopeX[t] = static_cast<std::int16_t>((heights[t - 1] - heights[t + 1]) >> 1);
      slopeY[t] = static_cast<std::int16_t>((heights[t - mapSize] - heights[t + mapSize]) >> 1);
    }
#endif
  }
}

void advanceBumpFrame() {
  // The copy of the base and the saturating add of the frame in one pass: each
  // entry becomes min(base + frame, 255), exactly what copying and then adding gives.
  const std::uint8_t* frame = bumpFrames[bumpFrameIndex];
#if defined(__SSE2__)
  for (int t = 0; t < mapEntries; t += 16) {
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(baseHeightMap + t));
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(workingHeightMap + t), _mm_adds_epu8(base, add));
  }
#else
  for (int t = 0; t < mapEntries; ++t) {
    const int sum = baseHeightMap[t] + frame[t];
    workingHeightMap[t] = static_cast<std::uint8_t>(sum < 255 ? sum : 255);
  }
#endif
  deriveSlopeMaps(workingHeightMap);
  bumpFrameIndex = bumpFrameIndex + 1 == bumpFrameCount ? 0 : bumpFrameIndex + 1;
}
