// The LightMap cone, the height maps, slope derivation and the bump animation step.
#include "effects/bump_maps.h"

#include <cmath>
#include <cstring>

#include "base/x86_vectors.h"
#include "effects/simd_path.h"

std::uint8_t lightMap[mapEntries];
std::uint8_t* workingHeightMap = nullptr;
std::uint8_t* baseHeightMap = nullptr;
std::uint8_t* bumpFrames[3] = {nullptr, nullptr, nullptr};
std::int16_t* slopeX = nullptr;
std::int16_t* slopeY = nullptr;
int bumpFrameIndex = 0;

namespace {
constexpr int bumpFrameCount = 3;

// Interior rows 1..254; within a row the vector forms cover columns 1..254 by
// passes of a fixed width from column 1, the last one moved back to end at
// column 254: it recomputes a few entries from the same heights, writing the
// same values again.

void deriveScalar(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int j = 1; j < mapSize - 1; ++j) {
      const int t = i * mapSize + j;
      // >> of a negative int is an arithmetic shift: division by 2 toward minus infinity.
      slopeX[t] = static_cast<std::int16_t>((heights[t - 1] - heights[t + 1]) >> 1);
      slopeY[t] = static_cast<std::int16_t>((heights[t - mapSize] - heights[t + mapSize]) >> 1);
    }
  }
}

void addFrameScalar(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; ++t) {
    const int sum = baseHeightMap[t] + frame[t];
    workingHeightMap[t] = static_cast<std::uint8_t>(sum < 255 ? sum : 255);
  }
}

#if QUORVANE_VECTOR_FORMS
// Sixteen slopes from column `first` of row i: heights widened to 16 bits,
// differences shifted arithmetically as in the scalar form.
void deriveSixteenSse2(const std::uint8_t* heights, int i, int first) {
  const __m128i zero = _mm_setzero_si128();
  const std::uint8_t* centre = heights + i * mapSize + first;
  const auto load = [](const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i left = load(centre - 1), right = load(centre + 1);
  const __m128i up = load(centre - mapSize), down = load(centre + mapSize);
  const __m128i dxLow =
      _mm_sub_epi16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(right, zero));
  const __m128i dxHigh =
      _mm_sub_epi16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(right, zero));
  const __m128i dyLow = _mm_sub_epi16(_mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(down, zero));
  const __m128i dyHigh = _mm_sub_epi16(_mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(down, zero));
  __m128i* outX = reinterpret_cast<__m128i*>(slopeX + i * mapSize + first);
  __m128i* outY = reinterpret_cast<__m128i*>(slopeY + i * mapSize + first);
  _mm_storeu_si128(outX, _mm_srai_epi16(dxLow, 1));
  _mm_storeu_si128(outX + 1, _mm_srai_epi16(dxHigh, 1));
  _mm_storeu_si128(outY, _mm_srai_epi16(dyLow, 1));
  _mm_storeu_si128(outY + 1, _mm_srai_epi16(dyHigh, 1));
}

void deriveSse2(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int first = 1; first < 241; first += 16) deriveSixteenSse2(heights, i, first);
    deriveSixteenSse2(heights, i, mapSize - 1 - 16);
  }
}

void addFrameSse2(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; t += 16) {
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(baseHeightMap + t));
    const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + t));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(workingHeightMap + t), _mm_adds_epu8(base, add));
  }
}

QUORVANE_AVX2 inline __m256i widen(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

QUORVANE_AVX2 void deriveSixteenAvx2(const std::uint8_t* heights, int i, int first) {
  const std::uint8_t* centre = heights + i * mapSize + first;
  const __m256i dx = _mm256_sub_epi16(widen(centre - 1), widen(centre + 1));
  const __m256i dy = _mm256_sub_epi16(widen(centre - mapSize), widen(centre + mapSize));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(slopeX + i * mapSize + first),
                      _mm256_srai_epi16(dx, 1));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(slopeY + i * mapSize + first),
                      _mm256_srai_epi16(dy, 1));
}

QUORVANE_AVX2 void deriveAvx2(const std::uint8_t* heights) {
  for (int i = 1; i < mapSize - 1; ++i) {
    for (int first = 1; first < 241; first += 16) deriveSixteenAvx2(heights, i, first);
    deriveSixteenAvx2(heights, i, mapSize - 1 - 16);
  }
}

QUORVANE_AVX2 void addFrameAvx2(const std::uint8_t* frame) {
  for (int t = 0; t < mapEntries; t += 32) {
    const __m256i base = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(baseHeightMap + t));
    const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(frame + t));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(workingHeightMap + t),
                        _mm256_adds_epu8(base, add));
  }
}
#endif

SimdPath usable(SimdPath path) { return simdPathAvailable(path) ? path : SimdPath::scalar; }
}  // namespace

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

void deriveSlopeMapsWith(SimdPath path, const std::uint8_t* heights) {
  switch (usable(path)) {
#if QUORVANE_VECTOR_FORMS
    case SimdPath::avx2:
      return deriveAvx2(heights);
    case SimdPath::sse2:
      return deriveSse2(heights);
#endif
    default:
      return deriveScalar(heights);
  }
}

void deriveSlopeMaps(const std::uint8_t* heights) {
  deriveSlopeMapsWith(activeSimdPath(), heights);
}

namespace {
// The copy of the base and the saturating add of the frame in one pass: each
// entry becomes min(base + frame, 255), exactly what copying and then adding
// gives; then the slopes of the sum.
void addFrameAndDerive(SimdPath path, const std::uint8_t* frame) {
  switch (usable(path)) {
#if QUORVANE_VECTOR_FORMS
    case SimdPath::avx2:
      addFrameAvx2(frame);
      break;
    case SimdPath::sse2:
      addFrameSse2(frame);
      break;
#endif
    default:
      addFrameScalar(frame);
      break;
  }
  deriveSlopeMapsWith(path, workingHeightMap);
}
}  // namespace

void advanceBumpFrameWith(SimdPath path) {
  const std::uint8_t* frame = bumpFrames[bumpFrameIndex];
  // Outside the scene's lifetime (before initScene, after shutdownScene) there
  // are no maps to animate: only the frame sequence moves on.
  const bool mapsExist = frame != nullptr && baseHeightMap != nullptr &&
                         workingHeightMap != nullptr && slopeX != nullptr && slopeY != nullptr;
  if (mapsExist) addFrameAndDerive(path, frame);
  bumpFrameIndex = bumpFrameIndex + 1 == bumpFrameCount ? 0 : bumpFrameIndex + 1;
}

void advanceBumpFrame() { advanceBumpFrameWith(activeSimdPath()); }
