// Builds the camera path from a shot list: orbit positions aimed at the face.
#include "camera_path.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "shape_math.h"

namespace {
// A camera on an orbit around the face's middle: azimuth about the y axis
// (0 looks from -z, the chin side, positive swings towards +x), elevation
// above the face's plane towards -y, distance from the middle, and a roll.
struct Orbit {
  double azimuth, elevation, distance, roll;
};

Orbit operator+(Orbit a, Orbit b) {
  return {a.azimuth + b.azimuth, a.elevation + b.elevation, a.distance + b.distance,
          a.roll + b.roll};
}
Orbit operator-(Orbit a, Orbit b) {
  return {a.azimuth - b.azimuth, a.elevation - b.elevation, a.distance - b.distance,
          a.roll - b.roll};
}
Orbit operator*(Orbit a, double s) {
  return {a.azimuth * s, a.elevation * s, a.distance * s, a.roll * s};
}

struct Shot {
  const char* name;
  Orbit orbit;
};

// The waypoints the camera passes, in order; the first is the demo's default view
// (position (0, -2, -2.5)).
const Shot shots[] = {
    {"opening: the default view", {0.0, std::atan2(2.0, 2.5), std::sqrt(10.25), 0.10}},
    {"sink towards the -x side", {-0.75, 0.45, 2.70, 0.06}},
    {"skim low past the profile", {-1.70, 0.22, 2.35, 0.00}},
    {"climb behind the crown", {-2.70, 0.70, 2.80, -0.08}},
    {"look down from high above", {-3.50, 1.28, 2.50, -0.04}},
    {"swoop in close", {-4.30, 0.80, 1.85, 0.10}},
    {"pull back wide", {-5.10, 0.50, 3.40, 0.05}},
    {"turn back, low over the +x side", {-4.50, 0.26, 2.45, -0.08}},
    {"rise while coming around", {-3.40, 0.95, 2.20, -0.12}},
    {"close look from above", {-2.50, 1.32, 1.95, 0.00}},
    {"settle back to the opening view", {-1.20, std::atan2(2.0, 2.5), std::sqrt(10.25), 0.10}},
};
constexpr int keysPerShot = 7;  // keys from one waypoint to the next

// Uniform Catmull-Rom between b and c, with neighbours a and d, at s in [0, 1].
Orbit catmullRom(Orbit a, Orbit b, Orbit c, Orbit d, double s) {
  const double s2 = s * s, s3 = s2 * s;
  return (b * 2.0 + (c - a) * s + (a * 2.0 - b * 5.0 + c * 4.0 - d) * s2 +
          (b * 3.0 - a - c * 3.0 + d) * s3) *
         0.5;
}

// Places the camera on its orbit and aims it at the origin: yaw turns the
// direction to the origin into the y-z plane, pitch then onto the z axis.
CameraKey aimedKey(Orbit o, double previousYaw) {
  const double horizontal = o.distance * std::cos(o.elevation);
  CameraKey key;
  key.x = horizontal * std::sin(o.azimuth);
  key.y = -o.distance * std::sin(o.elevation);
  key.z = -horizontal * std::cos(o.azimuth);
  const double dx = -key.x, dy = -key.y, dz = -key.z;  // towards the origin
  double yaw = std::atan2(-dx, dz);
  while (yaw - previousYaw > pi) yaw -= 2.0 * pi;  // keep yaw continuous
  while (yaw - previousYaw < -pi) yaw += 2.0 * pi;
  key.yaw = yaw;
  key.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  key.roll = o.roll;
  return key;
}

// %g text of v, with values too small to matter written as 0.
std::string general(double v) {
  if (std::fabs(v) < 5e-6) v = 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
}  // namespace

std::vector<CameraKey> makeCameraKeys() {
  constexpr int shotCount = static_cast<int>(std::size(shots));
  const auto shotAt = [](int k) {
    return shots[k < 0 ? 0 : (k >= shotCount ? shotCount - 1 : k)].orbit;
  };

  std::vector<Orbit> orbits;
  for (int k = 0; k + 1 < shotCount; ++k)
    for (int m = 0; m < keysPerShot; ++m)
      orbits.push_back(catmullRom(shotAt(k - 1), shotAt(k), shotAt(k + 1), shotAt(k + 2),
                                  static_cast<double>(m) / keysPerShot));
  orbits.push_back(shotAt(shotCount - 1));
  // Play starts at key 1 and ends at the second-to-last key; the outer keys
  // only shape the first and last stretch, so they continue the motion.
  orbits.insert(orbits.begin(), orbits[0] * 2.0 - orbits[1]);
  orbits.push_back(orbits.back() * 2.0 - orbits[orbits.size() - 2]);

  std::vector<CameraKey> keys;
  double yaw = 0.0;
  for (const Orbit& o : orbits) {
    keys.push_back(aimedKey(o, yaw));
    yaw = keys.back().yaw;
  }
  return keys;
}

std::string makeSplineFile() {
  const std::vector<CameraKey> keys = makeCameraKeys();
  std::string out = std::to_string(keys.size()) + "\n";
  for (const CameraKey& k : keys) {
    out += general(k.x) + "," + general(k.y) + "," + general(k.z) + "\n";
    out += general(k.roll) + "," + general(k.pitch) + "," + general(k.yaw) + "\n";
  }
  return out;
}
