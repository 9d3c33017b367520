// The face's features as a table of mounds and strokes, plus the nose, in face coordinates.
#include "face_features.h"

#include <cmath>

namespace {
// Features are placed in feature space: x = |ox| * featureAspect and z = zn.
// The face is symmetric, so every feature is placed on the +x side and
// mirrored by the absolute value; the aspect makes equal radii along x and z
// about equally long on the mask.
constexpr double featureAspect = 0.75;

// How a feature's carving falls from its middle (r = 0) to its border (r = 1):
// like its relief, flat-topped with a wall in the outer `edge` of its radius,
// or round as a ball.
enum class Carving { soft, walled, ball };

// A mound (from = through = to) or a stroke along the quadratic curve from
// `from` to `to`, pulled towards `through`. Distances are measured with x
// divided by radiusX and z by radiusZ, so a mound is an ellipse and a stroke
// with equal radii a band of that half width.
struct Feature {
  const char* name;
  Vec2 from, through, to;
  double radiusX, radiusZ;
  double relief;   // object units; < 0 is a hollow or a crease
  double carving;  // height-map units
  Carving profile;
  double edge;  // for walled: the outer fraction of the radius the wall takes
};

constexpr Feature mound(const char* name, Vec2 centre, double radiusX, double radiusZ,
                        double relief, double carving, Carving profile, double edge = 0.0) {
  return {name, centre, centre, centre, radiusX, radiusZ, relief, carving, profile, edge};
}
constexpr Feature stroke(const char* name, Vec2 from, Vec2 through, Vec2 to, double halfWidth,
                         double relief, double carving, Carving profile, double edge = 0.0) {
  return {name, from, through, to, halfWidth, halfWidth, relief, carving, profile, edge};
}

// The features, from the crown down; the nose is shaped apart.
constexpr Feature features[] = {
    mound("forehead", {0.00, 0.62}, 0.62, 0.42, 0.045, 20.0, Carving::soft),
    mound("temple", {0.60, 0.40}, 0.20, 0.22, -0.030, -20.0, Carving::soft),
    stroke("brow", {0.08, 0.25}, {0.28, 0.36}, {0.50, 0.26}, 0.075, 0.045, 65.0, Carving::walled,
           0.35),
    mound("glabella", {0.00, 0.25}, 0.10, 0.08, 0.020, 15.0, Carving::soft),
    mound("eye socket", {0.29, 0.10}, 0.21, 0.15, -0.100, -90.0, Carving::walled, 0.22),
    mound("eyeball", {0.29, 0.085}, 0.115, 0.075, 0.060, 60.0, Carving::ball),
    mound("pupil", {0.29, 0.085}, 0.035, 0.030, -0.006, -40.0, Carving::walled, 0.6),
    stroke("upper eyelid crease", {0.19, 0.12}, {0.29, 0.20}, {0.40, 0.12}, 0.022, -0.012, -25.0,
           Carving::soft),
    stroke("cheekbone", {0.30, -0.05}, {0.46, -0.06}, {0.62, 0.04}, 0.11, 0.045, 45.0,
           Carving::walled, 0.4),
    mound("cheek hollow", {0.50, -0.33}, 0.16, 0.17, -0.025, -20.0, Carving::soft),
    stroke("nasolabial fold", {0.16, -0.26}, {0.29, -0.40}, {0.32, -0.58}, 0.035, -0.022, -50.0,
           Carving::soft),
    mound("muzzle", {0.00, -0.50}, 0.36, 0.28, 0.050, 25.0, Carving::walled, 0.8),
    mound("philtrum", {0.00, -0.40}, 0.035, 0.055, -0.012, -15.0, Carving::soft),
    mound("upper lip", {0.00, -0.475}, 0.25, 0.055, 0.030, 55.0, Carving::walled, 0.4),
    stroke("mouth line", {0.00, -0.515}, {0.16, -0.515}, {0.29, -0.555}, 0.030, -0.040, -80.0,
           Carving::soft),
    mound("lower lip", {0.00, -0.585}, 0.20, 0.060, 0.035, 60.0, Carving::walled, 0.4),
    stroke("chin crease", {0.00, -0.70}, {0.10, -0.70}, {0.17, -0.675}, 0.045, -0.020, -25.0,
           Carving::soft),
    mound("chin", {0.00, -0.83}, 0.22, 0.13, 0.050, 55.0, Carving::walled, 0.25),
    // The nose's tip, its wings and the nostrils under them.
    mound("nose tip", {0.00, -0.225}, 0.11, 0.09, 0.045, 25.0, Carving::ball),
    mound("nose wing", {0.12, -0.27}, 0.065, 0.060, 0.060, 40.0, Carving::ball),
    mound("nostril", {0.06, -0.305}, 0.035, 0.022, -0.030, -80.0, Carving::walled, 0.5),
};

// The squared normalised distance from the feature's middle: 0 there, 1 at
// its border, with the border moved out by `spread`.
double squaredReach(const Feature& f, Vec2 p, double spread) {
  const auto scaled = [&](Vec2 v) {
    return Vec2{v.x / (f.radiusX + spread), v.z / (f.radiusZ + spread)};
  };
  return squaredDistanceToCurve(scaled(p), scaled(f.from), scaled(f.through), scaled(f.to));
}

// The mesh's grid is about 0.03 apart in feature space: its relief spreads
// every feature by that much, so narrow creases and nostrils are sampled by
// more than one row of vertices and the silhouette stays smooth.
constexpr double reliefSpread = 0.03;

double carvedProfile(const Feature& f, double q) {
  if (q >= 1.0) return 0.0;
  switch (f.profile) {
    case Carving::soft:
      return hill(q);
    case Carving::walled:
      return smoothstep(1.0, 1.0 - f.edge, std::sqrt(q));
    case Carving::ball:
      return std::sqrt(1.0 - q);
  }
  return 0.0;
}

// The bridge of the nose: a ridge from its root between the eyes down to the
// tip, rising and widening as it goes; under the tip it falls steeply to the lip.
FeatureHeights noseBridge(Vec2 p) {
  constexpr double rootZ = 0.24, tipZ = -0.22, baseZ = -0.335;
  constexpr double rootHalfWidth = 0.08, tipHalfWidth = 0.17;
  const double along = clamp01((rootZ - p.z) / (rootZ - tipZ));  // 0 root .. 1 tip
  const double halfWidth = rootHalfWidth + (tipHalfWidth - rootHalfWidth) * along;
  const double across = p.x / halfWidth;
  const double fade = smoothstep(rootZ + 0.08, rootZ, p.z) * smoothstep(baseZ, tipZ - 0.02, p.z);
  FeatureHeights h;
  const double round = 1.0 - clamp01(across * across);  // a rounded top, not a blade
  h.relief = (0.02 + 0.075 * along) * round * round * fade;
  // A broad body with a crisp ridge line along its top.
  const double body = smoothstep(1.0, 0.75, std::fabs(across));
  const double ridge = 1.0 - clamp01(std::fabs(across) / 0.55);
  h.carving = (40.0 + 45.0 * along) * body * fade + (10.0 + 30.0 * along) * ridge * ridge * fade;
  return h;
}
}  // namespace

double faceHalfWidth(double zn) {
  const double zn2 = zn * zn;
  return 0.454 + 0.052 * zn + 0.086 * zn2 * zn - 0.06 * zn2 * zn2;
}

FacePoint toFaceCoordinates(double x, double z) {
  const double zn = z / faceHalfLength;
  return {x / faceHalfWidth(zn), zn};
}

FeatureHeights faceFeatures(FacePoint f) {
  const double rho2 = f.ox * f.ox + f.zn * f.zn;
  if (rho2 >= 1.0) return {};
  const Vec2 p{std::fabs(f.ox) * featureAspect, f.zn};
  FeatureHeights sum = noseBridge(p);
  for (const Feature& feature : features) {
    sum.relief += feature.relief * hill(squaredReach(feature, p, reliefSpread));
    sum.carving += feature.carving * carvedProfile(feature, squaredReach(feature, p, 0.0));
  }
  // The features fade out before the rim, which stays on the plane.
  const double rimFade = smoothstep(1.0, 0.82, std::sqrt(rho2));
  return {sum.relief * rimFade, sum.carving * rimFade};
}
