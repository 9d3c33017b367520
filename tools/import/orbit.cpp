// The orbit's keys: a circle around the model's middle, aimed at it, written as a spline file.
#include "orbit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// The default view sees the middle from (0, -2, -2.5): its elevation above the model's plane.
const double defaultElevation = std::atan2(2.0, 2.5);

// The screen the program draws: x / z * 600 + 160 and y / z * 600 * 0.8 + 100, faces drawn
// from 1 to 319 and 1 to 199. The narrower half-angle is the vertical one.
constexpr double halfHeightTangent = 99.0 / (600.0 * 0.8);
constexpr double halfWidthTangent = 159.0 / 600.0;
// Room left for the spline between keys (which cuts inside the circle a little and turns
// the aim by a little) and for the %g rounding of the keys.
constexpr double sphereMargin = 1.12;

struct Key {
  double x, y, z, roll, pitch, yaw;
};

// The camera at azimuth a on the circle around centre (0 on the -z side, as the default
// view, positive towards +x), aimed at centre as the shipped path's keys are: yaw turns
// the direction into the y-z plane, pitch then onto the z axis.
Key orbitKey(const Vec3& centre, double distance, double azimuth) {
  const double horizontal = distance * std::cos(defaultElevation);
  Key key{};
  key.x = centre.x + horizontal * std::sin(azimuth);
  key.y = centre.y - distance * std::sin(defaultElevation);
  key.z = centre.z - horizontal * std::cos(azimuth);
  const double dx = centre.x - key.x, dy = centre.y - key.y, dz = centre.z - key.z;
  // atan2(-dx, dz) is the azimuth itself: written so, the yaw runs on through the turn.
  key.yaw = azimuth;
  key.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz));
  key.roll = 0.0;
  return key;
}

std::string general(double v) {
  if (std::fabs(v) < 5e-7) v = 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", v);
  return text;
}

}  // namespace

bool parseOrbitSeconds(std::string_view text, double& seconds) {
  // Digits, and at most one point with digits after it; a few of them are all a length needs.
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || whole.size() > 4 || !digits(whole) || fraction.size() > 6 ||
      !digits(fraction) || (point != std::string_view::npos && fraction.empty()))
    return false;
  double value = 0.0, scale = 1.0;
  for (const char c : whole) value = value * 10.0 + (c - '0');
  for (const char c : fraction) value += (c - '0') * (scale /= 10.0);
  seconds = value;
  return seconds >= orbitShortestSeconds - 1e-9 && seconds <= orbitLongestSeconds + 1e-9;
}

std::string orbitSplineFile(const ObjectMesh& placed, double seconds) {
  // The demo turns its mesh about the y axis every frame: the camera circles that axis, aimed
  // at the height of the box's middle, and the sphere kept on screen is the one around that
  // point that holds every vertex at any turn.
  double lowY = 0.0, highY = 0.0;
  if (!placed.positions.empty()) lowY = highY = placed.positions[0].y;
  for (const Vec3& p : placed.positions) {
    lowY = std::min(lowY, p.y);
    highY = std::max(highY, p.y);
  }
  const Vec3 centre{0.0, (lowY + highY) * 0.5, 0.0};
  double radius = 1e-3;
  for (const Vec3& p : placed.positions) radius = std::max(radius, length(p - centre));
  const double sine = std::sin(std::atan(std::min(halfHeightTangent, halfWidthTangent)));
  const double distance = radius * sphereMargin / sine;

  const int stretches =
      std::clamp(static_cast<int>(std::lround(seconds * orbitFrameRate / orbitFramesPerStretch)),
                 orbitLeastStretches, orbitMostStretches);
  // Key 2 is the first frame (path parameter 1) and the frames end before key stretches + 2.
  // Play steps the parameter by 0.04 in single precision, so it is stepped here as play steps
  // it (its rounding drifts, and can add a frame) to where the frame after the last would
  // be, and the keys spread one turn over exactly that: that frame would be the first again.
  // Keys 0, 1 and the last continue the circle, so the spline's ends bend as its middle does.
  const int keyCount = stretches + 4;
  float after = 1.0f;
  while (static_cast<double>(after) < keyCount - 3.0) after += 0.04f;
  const double perKey = 2.0 * pi / (static_cast<double>(after) - 1.0);
  std::string out = std::to_string(keyCount) + "\n";
  for (int k = 0; k < keyCount; ++k) {
    const Key key = orbitKey(centre, distance, perKey * (k - 2));
    out += general(key.x) + "," + general(key.y) + "," + general(key.z) + "\n";
    out += general(key.roll) + "," + general(key.pitch) + "," + general(key.yaw) + "\n";
  }
  return out;
}
