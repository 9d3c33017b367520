// Builds the face relief mask: the skull dome with the features on it, as a triangle mesh.
#include "face_mesh.h"

#include <cmath>

namespace {
// The skull under the mask: a half-ellipsoid over the outline, steep at the
// rim so the mask stands out in silhouette.
double skullDome(double rho2) {
  constexpr double domeHeight = 0.24;
  return domeHeight * std::sqrt(1.0 - rho2);
}

double squaredRimReach(FacePoint f) { return f.ox * f.ox + f.zn * f.zn; }
}  // namespace

double faceFeatureRelief(double x, double z) {
  return faceFeatures(toFaceCoordinates(x, z)).relief;
}

double faceRelief(double x, double z) {
  const FacePoint f = toFaceCoordinates(x, z);
  const double rho2 = squaredRimReach(f);
  if (rho2 >= 1.0) return 0.0;
  return skullDome(rho2) + faceFeatures(f).relief;
}

double faceCarving(double x, double z) {
  // Towards the rim the carving falls as the dome does, so the lights shade
  // the mask's edge where its silhouette curves away.
  constexpr double rimFall = 40.0;
  const FacePoint f = toFaceCoordinates(x, z);
  const double rho = std::sqrt(squaredRimReach(f));
  return faceFeatures(f).carving - rimFall * smoothstep(0.86, 1.0, rho);
}

FaceExtent faceExtent() {
  const ObjectMesh mesh = makeFaceMesh(faceCellsPerSide);
  FaceExtent e{mesh.positions[0].x, mesh.positions[0].x, mesh.positions[0].z, mesh.positions[0].z};
  for (const Vec3& p : mesh.positions) {
    e.minX = std::fmin(e.minX, p.x), e.maxX = std::fmax(e.maxX, p.x);
    e.minZ = std::fmin(e.minZ, p.z), e.maxZ = std::fmax(e.maxZ, p.z);
  }
  return e;
}

ObjectMesh makeFaceMesh(int cellsPerSide) {
  ObjectMesh mesh;
  const int side = cellsPerSide + 1;
  // A square grid (a, b) in -1..1 mapped onto the unit disc, then onto the
  // outline: the rim of the square becomes the rim of the mask.
  for (int j = 0; j < side; ++j) {
    const double b = -1.0 + 2.0 * j / cellsPerSide;
    for (int i = 0; i < side; ++i) {
      const double a = -1.0 + 2.0 * i / cellsPerSide;
      const double ox = a * std::sqrt(1.0 - 0.5 * b * b);
      const double zn = b * std::sqrt(1.0 - 0.5 * a * a);
      const double x = ox * faceHalfWidth(zn);
      const double z = zn * faceHalfLength;
      mesh.positions.push_back({x, -faceRelief(x, z), z});
    }
  }
  // Two triangles per cell, split along the diagonal that points away from the
  // centre, so the cells squeezed at the square's corners keep good triangles.
  // Every triangle winds so that its normal points towards -y, where the face looks.
  const auto at = [side](int i, int j) { return j * side + i; };
  for (int j = 0; j < cellsPerSide; ++j) {
    for (int i = 0; i < cellsPerSide; ++i) {
      const bool mainDiagonal = (2 * i + 1 - cellsPerSide) * (2 * j + 1 - cellsPerSide) > 0;
      const int p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1), p11 = at(i + 1, j + 1);
      if (mainDiagonal) {
        mesh.triangles.push_back({p00, p10, p11});
        mesh.triangles.push_back({p00, p11, p01});
      } else {
        mesh.triangles.push_back({p00, p10, p01});
        mesh.triangles.push_back({p10, p11, p01});
      }
    }
  }
  mesh.normals = areaWeightedVertexNormals(mesh);
  return mesh;
}

std::string makeFaceObjectFile() {
  const ObjectMesh mesh = makeFaceMesh(faceCellsPerSide);
  return formatObjectFile(
      mesh,
      {"quorvane object: the face, a relief mask",
       "written by quorvane-make-data; regenerate it rather than edit it",
       "the mask lies in the x-z plane and looks towards -y, forehead at +z",
       "its rim stays within 0.6 of the y axis", "vertices: x;y;z;, ... the last ends ;;",
       "faces: 3;a,b,c;, ... the last ends ;;", "then one unit normal per vertex, in vertex order"},
      "face");
}
