// The vertex loops of rotateMesh and transformMesh per instruction-set path, for their callers.
#pragma once

#include <cstddef>

#include "geometry/rotation.h"
#include "state/mesh.h"

namespace geometry {

// What transformMesh applies to every vertex, the single-precision inputs
// already widened to double.
struct CameraTransform {
  RotationMatrix rotation;
  double camera[3];  // subtracted first
  double offset[3];  // then added
  double scale;
};

// Turns the first count vertices in place, four at a time on AVX2; returns how
// many it turned (a multiple of four), the caller turning the rest. Every word
// is the one the scalar loop gives.
std::size_t rotateVerticesAvx2(MeshVertex* vertices, std::size_t count, const RotationMatrix& m);

// Words 0-5, 12 and 13 of view[i] from model[i], four vertices at a time on
// AVX2; returns how many it did (a multiple of four), as the scalar loop would.
std::size_t transformVerticesAvx2(const MeshVertex* model, MeshVertex* view, std::size_t count,
                                  const CameraTransform& transform);

// normalZ and depth of every face whose three vertices are below vertexCount,
// from the view vertices' positions, on AVX2.
void faceKeysAvx2(MeshFace* faces, std::size_t faceCount, const MeshVertex* view,
                  std::size_t vertexCount);

}  // namespace geometry
