// The geometry's kernels, listed once: their declarations for each instruction-set path, the
// table type, the table of a path and the table in force.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/simd_kernels.h"
#include "base/simd_path.h"
#include "geometry/rotation.h"
#include "geometry/transform.h"
#include "state/mesh.h"

// Every path's kernels write the same words; the scalar ones are the reference, written as
// designed (transform.cpp, face_sort.cpp; beside them the _sse2 and _avx2 forms, x86-64
// only, AVX2 run where the CPU has it; on SSE2 the sort's kernels are the scalar ones). rotateMesh,
// transformMesh and sortFacesByDepth run the table of activeSimdPath():
// - rotateVertices: turns the positions and normals of count vertices in place, as
//   rotateMesh does;
// - transformVertices: words 0-5, 12 and 13 of view[i] from model[i], as transformMesh
//   forms them;
// - faceKeys: normalZ and depth of every face whose three vertices are below vertexCount,
//   from the view vertices' positions; the other faces keep theirs;
// - depthKeys: keys[i] = descendingDepthKey(faces[i].depth) less the least of those keys;
//   returns the greatest less the least (0 for no faces);
// - splitDigits: the two digits of the sort's keys below 2^(lowBits + 16), for at most 65,536
//   keys: low[i] = keys[i] mod 2^lowBits and records[i] = i << 16 | keys[i] >> lowBits;
// - digitStarts: where each digit's run begins, for low[] and the low halves of records[]
//   of splitDigits (digits below lowBuckets and highBuckets): lowStarts[b] counts the low[i]
//   below b, highStarts[b] the records' digits below b.
#define QUORVANE_GEOMETRY_KERNELS(DESIGN, INNER)                                                   \
  INNER(void, rotateVertices, (MeshVertex * vertices, std::size_t count, const RotationMatrix& m)) \
  INNER(void, transformVertices,                                                                   \
        (const MeshVertex* model, MeshVertex* view, std::size_t count,                             \
         const CameraTransform& transform))                                                        \
  INNER(                                                                                           \
      void, faceKeys,                                                                              \
      (MeshFace * faces, std::size_t faceCount, const MeshVertex* view, std::size_t vertexCount))  \
  INNER(std::uint32_t, depthKeys, (const MeshFace* faces, std::size_t count, std::uint32_t* keys)) \
  INNER(void, splitDigits,                                                                         \
        (const std::uint32_t* keys, std::size_t count, int lowBits, std::uint16_t* low,            \
         std::uint32_t* records))                                                                  \
  INNER(void, digitStarts,                                                                         \
        (const std::uint16_t* low, const std::uint32_t* records, std::size_t count,                \
         std::uint32_t* lowStarts, std::size_t lowBuckets, std::uint32_t* highStarts,              \
         std::size_t highBuckets))

QUORVANE_DECLARE_KERNELS(QUORVANE_GEOMETRY_KERNELS, geometry::scalar)
QUORVANE_DECLARE_KERNELS(QUORVANE_GEOMETRY_KERNELS, geometry::sse2)
QUORVANE_DECLARE_KERNELS(QUORVANE_GEOMETRY_KERNELS, geometry::avx2)

struct GeometryKernels {
  QUORVANE_GEOMETRY_KERNELS(QUORVANE_KERNEL_POINTER, QUORVANE_KERNEL_POINTER)
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the scalar ones.
const GeometryKernels& geometryKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const GeometryKernels& activeGeometryKernels();
