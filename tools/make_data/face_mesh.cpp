// Builds the face relief mask: named height terms summed over an oval grid.
#include "face_mesh.h"

#include <cmath>

namespace {
// Face coordinates: ox runs -1..1 across the outline at each height and zn
// runs from -1 at the chin to 1 at the crown.
struct FacePoint {
  double ox, zn;
};

FacePoint toFaceCoordinates(double x, double z) {
  const double zn = z / faceHalfLength;
  return {x / faceHalfWidth(zn), zn};
}

// A feature of the relief: an elliptical hill (or hollow, when height < 0)
// in face coordinates.
struct ReliefFeature {
  const char* name;
  double ox, zn;  // centre
  double radiusX, radiusZ;
  double height;  // object units, towards -y
};

// The features, from the top of the face down; paired features are mirrored in x.
constexpr ReliefFeature reliefFeatures[] = {
    {"forehead", 0.00, 0.60, 0.85, 0.45, 0.060},
    {"temple, -x side", -0.78, 0.36, 0.30, 0.30, -0.030},
    {"temple, +x side", 0.78, 0.36, 0.30, 0.30, -0.030},
    {"brow ridge, -x side", -0.38, 0.31, 0.32, 0.12, 0.050},
    {"brow ridge, +x side", 0.38, 0.31, 0.32, 0.12, 0.050},
    {"eye socket, -x side", -0.38, 0.13, 0.27, 0.17, -0.105},
    {"eye socket, +x side", 0.38, 0.13, 0.27, 0.17, -0.105},
    {"eyeball, -x side", -0.38, 0.12, 0.15, 0.09, 0.050},
    {"eyeball, +x side", 0.38, 0.12, 0.15, 0.09, 0.050},
    {"cheekbone, -x side", -0.56, 0.00, 0.26, 0.13, 0.035},
    {"cheekbone, +x side", 0.56, 0.00, 0.26, 0.13, 0.035},
    {"cheek, -x side", -0.50, -0.18, 0.36, 0.32, 0.060},
    {"cheek, +x side", 0.50, -0.18, 0.36, 0.32, 0.060},
    {"nose tip", 0.00, -0.24, 0.20, 0.14, 0.050},
    {"nostril wing, -x side", -0.15, -0.30, 0.11, 0.08, 0.040},
    {"nostril wing, +x side", 0.15, -0.30, 0.11, 0.08, 0.040},
    {"upper lip", 0.00, -0.53, 0.36, 0.11, 0.050},
    {"mouth line", 0.00, -0.615, 0.38, 0.08, -0.035},
    {"lower lip", 0.00, -0.70, 0.30, 0.11, 0.045},
    {"chin", 0.00, -0.87, 0.32, 0.16, 0.050},
};

// The skull under the mask: a half-ellipsoid over the outline, steep at the
// rim so the mask stands out in silhouette.
double skullDome(double rho2) {
  constexpr double domeHeight = 0.20;
  return domeHeight * std::sqrt(1.0 - rho2);
}

// The nose: a ridge from the bridge between the eyes down to the tip, rising
// and widening towards the tip and ending abruptly under it.
double noseRidge(FacePoint p) {
  constexpr double bridgeZ = 0.26, tipZ = -0.26;
  constexpr double bridgeHeight = 0.05, tipHeight = 0.16;
  constexpr double bridgeHalfWidth = 0.15, tipHalfWidth = 0.30;
  const double along = clamp01((bridgeZ - p.zn) / (bridgeZ - tipZ));  // 0 bridge .. 1 tip
  const double height = bridgeHeight + (tipHeight - bridgeHeight) * std::pow(along, 1.3);
  const double halfWidth = bridgeHalfWidth + (tipHalfWidth - bridgeHalfWidth) * along;
  const double across = p.ox / halfWidth;
  const double fadeAbove = smoothstep(bridgeZ + 0.12, bridgeZ, p.zn);
  const double fadeBelow = smoothstep(tipZ - 0.10, tipZ, p.zn);
  return height * hill(across * across) * fadeAbove * fadeBelow;
}
}  // namespace

double faceHalfWidth(double zn) { return 0.44 + 0.06 * zn - 0.04 * zn * zn; }

double faceFeatureRelief(double x, double z) {
  const FacePoint p = toFaceCoordinates(x, z);
  const double rho2 = p.ox * p.ox + p.zn * p.zn;
  if (rho2 >= 1.0) return 0.0;
  double features = noseRidge(p);
  for (const ReliefFeature& f : reliefFeatures)
    features += f.height * ellipticalHill(p.ox, p.zn, f.ox, f.zn, f.radiusX, f.radiusZ);
  // The features fade out before the rim, which stays on the plane.
  const double rimFade = smoothstep(1.0, 0.80, std::sqrt(rho2));
  return features * rimFade;
}

double faceRelief(double x, double z) {
  const FacePoint p = toFaceCoordinates(x, z);
  const double rho2 = p.ox * p.ox + p.zn * p.zn;
  if (rho2 >= 1.0) return 0.0;
  return skullDome(rho2) + faceFeatureRelief(x, z);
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
