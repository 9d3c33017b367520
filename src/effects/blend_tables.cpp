// The BlendTables: for every pixel and intensity, the pixel with one field brightened, saturating.
#include "effects/blend_tables.h"

#include <cstddef>
#include <initializer_list>

#include "base/x86_vectors.h"
#include "effects/simd_path.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

// Each table (4 MiB) starts on a 2 MiB boundary, so that it can be backed by
// large pages (see backWithLargePages); a pixel's row of 32 entries is then
// one 64-byte line.
constexpr std::size_t largePageBytes = std::size_t{2} << 20;
alignas(largePageBytes) RGB565 redBlend[blendTableEntries];
alignas(largePageBytes) RGB565 greenBlend[blendTableEntries];
alignas(largePageBytes) RGB565 blueBlend[blendTableEntries];

namespace {
constexpr int intensities = 32;

// One channel's field of an RGB565 pixel: where it sits, how far it reaches, and
// how much one step of intensity adds to it (green takes twice the intensity).
struct Field {
  int shift;
  int maximum;
  int step;
  constexpr unsigned mask() const { return static_cast<unsigned>(maximum) << shift; }
};
constexpr Field redField{11, 31, 1};
constexpr Field greenField{5, 63, 2};
constexpr Field blueField{0, 31, 1};

// One entry as defined: the field becomes min(field + step * k, maximum), the
// other fields stay as in p.
constexpr RGB565 blendEntry(Field field, unsigned p, unsigned k) {
  const unsigned value =
      ((p & field.mask()) >> field.shift) + static_cast<unsigned>(field.step) * k;
  const unsigned maximum = static_cast<unsigned>(field.maximum);
  const unsigned saturated = value < maximum ? value : maximum;
  return static_cast<RGB565>((p & ~field.mask()) | (saturated << field.shift));
}
static_assert(blendEntry(redField, 0x0000, 31) == 0xF800);
static_assert(blendEntry(greenField, 0x0000, 31) == 0x07C0);
static_assert(blendEntry(blueField, 0xFFFF, 5) == 0xFFFF);

void buildScalar(RGB565* table, Field field) {
  for (unsigned p = 0; p < 65536; ++p) {
    for (unsigned k = 0; k < intensities; ++k) table[p * intensities + k] = blendEntry(field, p, k);
  }
}

// The vector forms: the 32 entries of a pixel differ from the pixel only in the
// one field, so a row is the pixel's other fields or-ed onto the saturated ramp
// of its field value. ramps[f] is row f << shift: min(f + step * k, maximum) in
// place for k = 0..31, one 64-byte line per field value.
struct Ramps {
  alignas(64) RGB565 rows[64][intensities];
  explicit Ramps(Field field) {
    for (int f = 0; f <= field.maximum; ++f) {
      for (unsigned k = 0; k < intensities; ++k) {
        rows[f][k] = blendEntry(field, static_cast<unsigned>(f) << field.shift, k);
      }
    }
  }
};

#if QUORVANE_VECTOR_FORMS
void buildSse2(RGB565* table, Field field) {
  const Ramps ramps(field);
  const unsigned mask = field.mask();
  for (unsigned p = 0; p < 65536; ++p) {
    const __m128i* ramp = reinterpret_cast<const __m128i*>(ramps.rows[(p & mask) >> field.shift]);
    const __m128i others = _mm_set1_epi16(static_cast<short>(p & ~mask));
    __m128i* row = reinterpret_cast<__m128i*>(table + p * intensities);
    for (int q = 0; q < 4; ++q)
      _mm_store_si128(row + q, _mm_or_si128(_mm_load_si128(ramp + q), others));
  }
}

QUORVANE_AVX2 void buildAvx2(RGB565* table, Field field) {
  const Ramps ramps(field);
  const unsigned mask = field.mask();
  for (unsigned p = 0; p < 65536; ++p) {
    const __m256i* ramp = reinterpret_cast<const __m256i*>(ramps.rows[(p & mask) >> field.shift]);
    const __m256i others = _mm256_set1_epi16(static_cast<short>(p & ~mask));
    __m256i* row = reinterpret_cast<__m256i*>(table + p * intensities);
    _mm256_store_si256(row, _mm256_or_si256(_mm256_load_si256(ramp), others));
    _mm256_store_si256(row + 1, _mm256_or_si256(_mm256_load_si256(ramp + 1), others));
  }
}
#endif

void buildTable(SimdPath path, RGB565* table, Field field) {
  switch (simdPathAvailable(path) ? path : SimdPath::scalar) {
#if QUORVANE_VECTOR_FORMS
    case SimdPath::avx2:
      return buildAvx2(table, field);
    case SimdPath::sse2:
      return buildSse2(table, field);
#endif
    default:
      return buildScalar(table, field);
  }
}

// The first build of a process touches 12 MiB of fresh zero pages: as 4 KiB
// pages that is 3072 page faults, most of the cost of a cold start. Asked for
// large pages (where the host has them on request) the kernel maps each
// 2 MiB in one fault. Only how the memory is backed changes, not what it holds.
void backWithLargePages() {
#if defined(__linux__)
  static const bool asked = [] {
    for (RGB565* table : {redBlend, greenBlend, blueBlend}) {
      // A host without large pages refuses the hint; the tables work the same.
      (void)::madvise(table, sizeof redBlend, MADV_HUGEPAGE);
    }
    return true;
  }();
  (void)asked;
#endif
}
}  // namespace

void buildBlendTablesWith(SimdPath path) {
  backWithLargePages();
  buildTable(path, redBlend, redField);
  buildTable(path, greenBlend, greenField);
  buildTable(path, blueBlend, blueField);
}

void buildBlendTables() { buildBlendTablesWith(activeSimdPath()); }
