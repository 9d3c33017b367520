// The BlendTables on SSE2: a pixel's row of entries as four ors of its field's ramp.
#include "base/x86_vectors.h"
#include "effects/blend_field.h"
#include "effects/blend_tables.h"
#include "effects/simd_kernels.h"

#if QUORVANE_VECTOR_FORMS
namespace {
// The aligned stores need table on a 16-byte boundary, which the BlendTables' 2 MiB alignment
// gives.
void buildTable(RGB565* table, BlendField field) {
  const BlendRamps ramps(field);
  const unsigned mask = field.mask();
  for (unsigned p = 0; p < 65536; ++p) {
    const __m128i* ramp = reinterpret_cast<const __m128i*>(ramps.rows[(p & mask) >> field.shift]);
    // With the field's own bits cleared, the or replaces its old value instead of mixing the two.
    const __m128i others = _mm_set1_epi16(static_cast<short>(p & ~mask));
    __m128i* row = reinterpret_cast<__m128i*>(table + p * blendIntensities);
    // Pass q writes entries 8q to 8q + 7, so q = 3 ends the row at k = 31.
    for (int q = 0; q < 4; ++q)
      _mm_store_si128(row + q, _mm_or_si128(_mm_load_si128(ramp + q), others));
  }
}
}  // namespace

void effects::sse2::buildBlendTables() {
  buildTable(redBlend, redBlendField);
  buildTable(greenBlend, greenBlendField);
  buildTable(blueBlend, blueBlendField);
}
#endif
