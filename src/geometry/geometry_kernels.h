// The kernels of the geometry, one table per instruction-set path, and the table in force.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/simd_path.h"
#include "geometry/rotation.h"
#include "geometry/transform.h"
#include "state/mesh.h"

// Every path's kernels write the same words; the scalar ones are the
// reference, written as designed. rotateMesh, transformMesh and
// sortFacesByDepth run the table of activeSimdPath().
struct GeometryKernels {
  // Turns the positions and normals of count vertices in place, as rotateMesh does.
  void (*rotateVertices)(MeshVertex* vertices, std::size_t count, const RotationMatrix& m);
  // Words 0-5, 12 and 13 of view[i] from model[i], as transformMesh forms them.
  void (*transformVertices)(const MeshVertex* model, MeshVertex* view, std::size_t count,
                            const CameraTransform& transform);
  // normalZ and depth of every face whose three vertices are below vertexCount,
  // from the view vertices' positions; the other faces keep theirs.
  void (*faceKeys)(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
                   std::size_t vertexCount);
  // keys[i] = descendingDepthKey(faces[i].depth) less the least of those
  // keys; returns the greatest less the least (0 for no faces).
  std::uint32_t (*depthKeys)(const MeshFace* faces, std::size_t count, std::uint32_t* keys);
};

// The kernels of a path; a path the CPU lacks (simdPathAvailable) gives the
// scalar ones, as does SSE2, which has no forms of its own here.
const GeometryKernels& geometryKernels(SimdPath path);
// The kernels of activeSimdPath(), looked up once.
const GeometryKernels& activeGeometryKernels();
