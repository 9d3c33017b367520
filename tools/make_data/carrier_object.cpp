// Builds the carrier pyramid whose base corners place the lights and the flares.
#include "carrier_object.h"

#include <cmath>
#include <utility>

namespace {
// A base corner at radius and angle about the y axis, at height y. A light
// at corner (x, y, z) centres its spot on texel row 129 + 240 z, column
// 129 - 240 x, so the radius sets how far from the face's middle the spot
// circles (240 texels per unit). The flare carrier's half turn about z moves
// +y to -y: the corners then circle just above the face, towards the viewer.
struct CarrierCorner {
  const char* role;
  double radius, angle, y;
};

constexpr CarrierCorner carrierCorners[] = {
    {"red light, green flare", 0.34, 0.0, 0.12},
    {"green light, red flare", 0.40, 2.0 * pi / 3.0, 0.08},
    {"blue light, blue flare", 0.46, 4.0 * pi / 3.0, 0.10},
};
constexpr Vec3 apex{0.0, -0.10, 0.0};
}  // namespace

ObjectMesh makeCarrierMesh() {
  ObjectMesh mesh;
  for (const CarrierCorner& c : carrierCorners)
    mesh.positions.push_back({c.radius * std::cos(c.angle), c.y, c.radius * std::sin(c.angle)});
  mesh.positions.push_back(apex);

  Vec3 centroid{};
  for (Vec3 p : mesh.positions) centroid = centroid + p * 0.25;
  mesh.triangles = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
  for (auto& t : mesh.triangles) {  // wind every side outwards
    const Vec3 a = mesh.corner(t[0]), b = mesh.corner(t[1]), c = mesh.corner(t[2]);
    const Vec3 middle = (a + b + c) * (1.0 / 3.0);
    if (dot(cross(b - a, c - a), middle - centroid) < 0.0) std::swap(t[1], t[2]);
  }
  for (Vec3 p : mesh.positions) mesh.normals.push_back(normalized(p - centroid));
  return mesh;
}

std::string makeCarrierObjectFile() {
  return formatObjectFile(makeCarrierMesh(),
                          {"quorvane object: the light and flare carrier, a small pyramid",
                           "written by quorvane-make-data; regenerate it rather than edit it",
                           "vertex 0: red light, green flare", "vertex 1: green light, red flare",
                           "vertex 2: blue light and flare; vertex 3: the apex"},
                          "carrier");
}
