// The per-face plan on AVX2 from corners named by vertex index, as the face loop loads them.
#include "raster/triangle_plan_avx2.h"

#if QUORVANE_VECTOR_FORMS
QUORVANE_AVX2 void raster::planTrianglesAvx2(const FixedCorner* corners,
                                             const std::int32_t (&vertex)[3][batchLanes],
                                             TrianglePlans& plans) {
  __m256i index[3];
  for (int k = 0; k < 3; ++k)
    index[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vertex[k]));
  CornerLanes c[3];
  loadCorners(corners, index, c);
  storePlans(planLanes(c), plans);
}
#endif
