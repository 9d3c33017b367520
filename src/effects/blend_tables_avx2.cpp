// The BlendTables on AVX2: a pixel's row of entries as two ors of its field's ramp.
#include "base/x86_vectors.h"
#include "effects/blend_field.h"
#include "effects/blend_tables.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
namespace {
// The minimum is taken only while the ramps are built, once per call; the aligned stores need
// table on a 32-byte boundary.
QUORVANE_AVX2 void buildTable(RGB565* table, BlendField field) {
  const BlendRamps ramps(field);
  const unsigned mask = field.mask();
  for (unsigned p = 0; p < 65536; ++p) {
    // For green, p = 0x1234 has field value 17, so ramp row 17 is or-ed with 0x1014, its red and
    // blue bits.
    const __m256i* ramp = reinterpret_cast<const __m256i*>(ramps.rows[(p & mask) >> field.shift]);
    const __m256i others = _mm256_set1_epi16(static_cast<short>(p & ~mask));
    __m256i* row = reinterpret_cast<__m256i*>(table + p * blendIntensities);
    // This store holds k = 0..15, the next one 16..31.
    _mm256_store_si256(row, _mm256_or_si256(_mm256_load_si256(ramp), others));
    _mm256_store_si256(row + 1, _mm256_or_si256(_mm256_load_si256(ramp + 1), others));
  }
}
}  // namespace

QUORVANE_AVX2 void effects::avx2::buildBlendTables() {
  buildTable(redBlend, redBlendField);
  buildTable(greenBlend, greenBlendField);
  buildTable(blueBlend, blueBlendField);
}
#endif
