// The face's features: where each lies, its relief on the mask and its carving in the height maps.
#pragma once

#include "shape_math.h"

// The mask's half length along z (chin to crown is 1.2) and the half width of
// its outline along x at zn = z / faceHalfLength: widest at the cheekbones,
// narrowing to the jaw and the chin.
constexpr double faceHalfLength = 0.6;
double faceHalfWidth(double zn);

// Face coordinates: ox runs -1..1 across the outline at each height, zn from
// -1 at the chin to 1 at the crown; the rim is ox^2 + zn^2 = 1.
struct FacePoint {
  double ox, zn;
};
FacePoint toFaceCoordinates(double x, double z);

// What the features add at a point: relief in object units towards -y, with
// soft flanks for the mesh, and carving in height-map units, with the crisper
// flanks the bump lighting needs to show the same features.
struct FeatureHeights {
  double relief = 0.0;
  double carving = 0.0;
};
FeatureHeights faceFeatures(FacePoint p);
