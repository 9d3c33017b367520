// The BlendTables: for every pixel and intensity, the pixel with one field brightened, saturating.
#include "effects/blend_tables.h"

#include <cstddef>
#include <initializer_list>

#include "effects/blend_field.h"
#include "effects/simd_kernels.h"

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

static_assert(blendTableEntries == 65536 * blendIntensities);

namespace {
void buildTable(RGB565* table, BlendField field) {
  for (unsigned p = 0; p < 65536; ++p) {
    for (unsigned k = 0; k < blendIntensities; ++k)
      table[p * blendIntensities + k] = blendEntry(field, p, k);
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

void effects::scalar::buildBlendTables() {
  buildTable(redBlend, redBlendField);
  buildTable(greenBlend, greenBlendField);
  buildTable(blueBlend, blueBlendField);
}

void buildBlendTables() {
  backWithLargePages();
  activeEffectsKernels().buildBlendTables();
}
