// The BlendTables: for every pixel and intensity, the pixel with one field brightened, saturating.
#include "effects/blend_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

RGB565 redBlend[blendTableEntries];
RGB565 greenBlend[blendTableEntries];
RGB565 blueBlend[blendTableEntries];

namespace {
constexpr int intensities = 32;

// One channel's field of an RGB565 pixel: where it sits, how far it reaches, and
// how much one step of intensity adds to it (green takes twice the intensity).
struct Field {
  int shift;
  int maximum;
  int step;
};
constexpr Field redField{11, 31, 1};
constexpr Field greenField{5, 63, 2};
constexpr Field blueField{0, 31, 1};

// The scalar definition of one entry: the field becomes min(field + step * k,
// maximum), the other fields stay as in p.
constexpr RGB565 blendEntry(Field field, unsigned p, unsigned k) {
  const unsigned mask = static_cast<unsigned>(field.maximum) << field.shift;
  const unsigned value = ((p & mask) >> field.shift) + static_cast<unsigned>(field.step) * k;
  const unsigned saturated = value < static_cast<unsigned>(field.maximum) ? value : field.maximum;
  return static_cast<RGB565>((p & ~mask) | (saturated << field.shift));
}

// The 32 entries of a pixel differ only in the one field, so a row is the
// pixel's other fields or-ed onto a saturated ramp: four 8-lane stores per
// pixel. The field is widened to 16 bits before it is added (at most 63 + 62),
// so the signed minimum is exact.
void buildTable(RGB565* table, Field field) {
#if defined(__SSE2__)
  __m128i ramp[4];
  for (int q = 0; q < 4; ++q) {
    const int k = q * 8;
    ramp[q] = _mm_setr_epi16(
        static_cast<short>(field.step * (k + 0)), static_cast<short>(field.step * (k + 1)),
        static_cast<short>(field.step * (k + 2)), static_cast<short>(field.step * (k + 3)),
        static_cast<short>(field.step * (k + 4)), static_cast<short>(field.step * (k + 5)),
        static_cast<short>(field.step * (k + 6)), static_cast<short>(field.step * (k + 7)));
  }
  const __m128i maximum = _mm_set1_epi16(static_cast<short>(field.maximum));
  const __m128i shift = _mm_cvtsi32_si128(field.shift);
  const unsigned mask = static_cast<unsigned>(field.maximum) << field.shift;
  for (unsigned p = 0; p < 65536; ++p) {
    const __m128i value = _mm_set1_epi16(static_cast<short>((p & mask) >> field.shift));
    const __m128i others = _mm_set1_epi16(static_cast<short>(p & ~mask));
    __m128i* row = reinterpret_cast<__m128i*>(table + p * intensities);
    for (int q = 0; q < 4; ++q) {
      const __m128i saturated = _mm_min_epi16(_mm_add_epi16(value, ramp[q]), maximum);
      _mm_storeu_si128(row + q, _mm_or_si128(_mm_sll_epi16(saturated, shift), others));
    }
  }
#else
  for (unsigned p = 0; p < 65536; ++p) {
    for (unsigned k = 0; k < intensities; ++k) table[p * intensities + k] = blendEntry(field, p, k);
  }
#endif
}
}  // namespace

static_assert(blendEntry(redField, 0x0000, 31) == 0xF800);
static_assert(blendEntry(greenField, 0x0000, 31) == 0x07C0);
static_assert(blendEntry(blueField, 0xFFFF, 5) == 0xFFFF);

void buildBlendTables() {
  buildTable(redBlend, redField);
  buildTable(greenBlend, greenField);
  buildTable(blueBlend, blueField);
}
