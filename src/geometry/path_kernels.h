// Each instruction-set path's geometry kernels, gathered into tables by geometry_kernels.cpp.
#pragma once

#include "geometry/geometry_kernels.h"

// The reference: transform.cpp and face_sort.cpp.
namespace geometry::scalar {
void rotateVertices(MeshVertex* vertices, std::size_t count, const RotationMatrix& m);
void transformVertices(const MeshVertex* model, MeshVertex* view, std::size_t count,
                       const CameraTransform& transform);
void faceKeys(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
              std::size_t vertexCount);
std::uint32_t depthKeys(const MeshFace* faces, std::size_t count, std::uint32_t* keys);
}  // namespace geometry::scalar

// x86-64 only, run where the CPU has AVX2: transform_avx2.cpp and face_sort_avx2.cpp.
namespace geometry::avx2 {
void rotateVertices(MeshVertex* vertices, std::size_t count, const RotationMatrix& m);
void transformVertices(const MeshVertex* model, MeshVertex* view, std::size_t count,
                       const CameraTransform& transform);
void faceKeys(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
              std::size_t vertexCount);
std::uint32_t depthKeys(const MeshFace* faces, std::size_t count, std::uint32_t* keys);
}  // namespace geometry::avx2
