// Each instruction-set path's raster kernels, gathered into tables by raster_kernels.cpp.
#pragma once

#include <cstdint>

#include "state/mesh.h"

// The reference: face_loop.cpp.
namespace raster::scalar {
void drawFaces(const Mesh& mesh, const std::int32_t* order, std::int32_t count);
}  // namespace raster::scalar

// x86-64 only, run where the CPU has AVX2: face_loop_avx2.cpp.
namespace raster::avx2 {
void drawFaces(const Mesh& mesh, const std::int32_t* order, std::int32_t count);
}  // namespace raster::avx2
