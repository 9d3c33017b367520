// Orientation by whole-axis rotations, centring, and the scale that keeps the turning mesh in view.
#include "placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "normals.h"

namespace {

// A rotation that only permutes and negates axes: out[i] = sign[i] * in[from[i]].
struct AxisMap {
  std::array<std::size_t, 3> from;
  std::array<double, 3> sign;
};

Vec3 applyMap(const AxisMap& map, const Vec3& v) {
  return {map.sign[0] * v[map.from[0]], map.sign[1] * v[map.from[1]], map.sign[2] * v[map.from[2]]};
}

void applyMap(const AxisMap& map, TriangleMesh& mesh) {
  for (Vec3& p : mesh.positions) p = applyMap(map, p);
  for (Vec3& n : mesh.fileNormals) n = applyMap(map, n);
}

// Takes the model's top to +y; the model's front, by the usual convention for
// each up axis, goes to +z.
AxisMap upToY(UpAxis up) {
  switch (up) {
    case UpAxis::x:
      return {{1, 0, 2}, {-1, 1, 1}};
    case UpAxis::y:
      return {{0, 1, 2}, {1, 1, 1}};
    case UpAxis::z:
      return {{0, 2, 1}, {1, 1, -1}};
    case UpAxis::negativeX:
      return {{1, 0, 2}, {1, -1, 1}};
    case UpAxis::negativeY:
      return {{0, 1, 2}, {1, -1, -1}};
    case UpAxis::negativeZ:
      return {{0, 2, 1}, {1, -1, 1}};
  }
  return {{0, 1, 2}, {1, 1, 1}};
}

using AxisVector = std::array<int, 3>;

AxisVector crossAxes(const AxisVector& a, const AxisVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The row of an AxisMap that reads the component along the unit axis vector a, times factor.
void setRow(AxisMap& map, std::size_t row, const AxisVector& a, int factor) {
  for (std::size_t k = 0; k < 3; ++k)
    if (a[k] != 0) {
      map.from[row] = k;
      map.sign[row] = static_cast<double>(a[k] * factor);
    }
}

// The demo's screen: camera-space x right, y down, z ahead. The default
// camera stands at (0, -2, -2.5) with roll 0.1, pitch 0.65 and yaw 0, seen
// through the demo's projection (scale 600, centre 160, 100, vertical 0.8).
constexpr double cameraX = 0.0, cameraY = -2.0, cameraZ = -2.5;
constexpr double sinRoll = 0.0998334181294999, cosRoll = 0.9950041651292624;
constexpr double sinPitch = 0.6051863867559226, cosPitch = 0.7960838129778239;
// Two pixels inside the drawable area, which also covers the gaps between turn samples.
constexpr double screenLeft = 3.0, screenRight = 317.0, screenTop = 3.0, screenBottom = 197.0;

bool projectsOnScreen(double x, double y, double z) {
  const double dx = x - cameraX, dy = y - cameraY, dz = z - cameraZ;
  const double cx = cosRoll * dx + sinRoll * cosPitch * dy - sinRoll * sinPitch * dz;
  const double cy = -sinRoll * dx + cosRoll * cosPitch * dy - cosRoll * sinPitch * dz;
  const double cz = sinPitch * dy + cosPitch * dz;
  if (!(cz > 0.5)) return false;
  const double sx = cx / cz * 600.0 + 160.0;
  const double sy = cy / cz * 600.0 * 0.8 + 100.0;
  return sx >= screenLeft && sx <= screenRight && sy >= screenTop && sy <= screenBottom;
}

// Turn samples every 5 degrees, by repeated exact-order rotation so the table
// is the same on every machine.
constexpr std::size_t turnSteps = 72;
std::array<std::array<double, 2>, turnSteps> turnDirections() {
  constexpr double cosStep = 0.9961946980917455, sinStep = 0.08715574274765817;
  std::array<std::array<double, 2>, turnSteps> table{};
  double c = 1.0, s = 0.0;
  for (std::size_t i = 0; i < turnSteps; ++i) {
    table[i] = {c, s};
    const double nc = c * cosStep - s * sinStep;
    s = s * cosStep + c * sinStep;
    c = nc;
  }
  return table;
}

// A ring the vertices sweep when the mesh turns about y: its radius and height.
struct Ring {
  double radius, y;
};

// Perspective keeps convex sets convex and the screen is convex, so for each
// slab of heights it is enough that the rings at the slab's extremes of
// height, with the slab's largest radius, and the axis points stay on screen.
std::vector<Ring> boundingRings(const TriangleMesh& mesh) {
  constexpr std::size_t slabs = 64;
  double minY = mesh.positions[0][1], maxY = minY;
  for (const Vec3& p : mesh.positions) {
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  struct Slab {
    bool used = false;
    double radius = 0.0, low = 0.0, high = 0.0;
  };
  std::array<Slab, slabs> slab{};
  const double height = maxY - minY;
  for (const Vec3& p : mesh.positions) {
    double at = height > 0.0 ? (p[1] - minY) / height * static_cast<double>(slabs) : 0.0;
    at = std::clamp(at, 0.0, static_cast<double>(slabs - 1));
    Slab& s = slab[static_cast<std::size_t>(at)];
    const double radius = std::sqrt(p[0] * p[0] + p[2] * p[2]);
    if (!s.used) s = {true, radius, p[1], p[1]};
    s.radius = std::max(s.radius, radius);
    s.low = std::min(s.low, p[1]);
    s.high = std::max(s.high, p[1]);
  }
  std::vector<Ring> rings;
  for (const Slab& s : slab) {
    if (!s.used) continue;
    rings.push_back({s.radius, s.low});
    rings.push_back({s.radius, s.high});
    rings.push_back({0.0, s.low});
    rings.push_back({0.0, s.high});
  }
  return rings;
}

bool fitsDefaultView(const std::vector<Ring>& rings, double scale) {
  static const std::array<std::array<double, 2>, turnSteps> directions = turnDirections();
  for (const Ring& ring : rings) {
    const double radius = ring.radius * scale, y = ring.y * scale;
    for (const auto& d : directions)
      if (!projectsOnScreen(radius * d[0], y, radius * d[1])) return false;
  }
  return true;
}

// The smallest box holding every position; the mesh has at least one.
struct Box {
  Vec3 low, high;
};
Box boundingBox(const TriangleMesh& mesh) {
  Vec3 low = mesh.positions[0], high = low;
  for (const Vec3& p : mesh.positions)
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  return {low, high};
}

}  // namespace

bool parseUpAxis(std::string_view text, UpAxis& up) {
  static constexpr std::array<std::pair<std::string_view, UpAxis>, 9> names{{
      {"x", UpAxis::x},
      {"y", UpAxis::y},
      {"z", UpAxis::z},
      {"+x", UpAxis::x},
      {"+y", UpAxis::y},
      {"+z", UpAxis::z},
      {"-x", UpAxis::negativeX},
      {"-y", UpAxis::negativeY},
      {"-z", UpAxis::negativeZ},
  }};
  for (const auto& [name, axis] : names)
    if (text == name) {
      up = axis;
      return true;
    }
  return false;
}

void orientMesh(TriangleMesh& mesh, UpAxis up) {
  applyMap(upToY(up), mesh);
  if (mesh.positions.empty()) return;

  const auto [low, high] = boundingBox(mesh);
  // Halves, so the extent of any float-range box stays finite.
  std::size_t thin = 2;
  for (std::size_t k : {std::size_t{1}, std::size_t{0}})
    if (high[k] * 0.5 - low[k] * 0.5 < high[thin] * 0.5 - low[thin] * 0.5) thin = k;

  const Vec3 facing = totalAreaNormal(mesh);
  const int side = facing[thin] < 0.0 ? -1 : 1;
  AxisVector front{0, 0, 0}, top{0, 0, 0};
  front[thin] = side;
  if (thin == 1)
    top[2] = -side;  // lying flat already: what faced the viewer's feet goes to -z
  else
    top[1] = 1;
  const AxisVector right =
      crossAxes(front, top);  // with front to -y and top to +z, this goes to -x
  AxisMap lay{};
  setRow(lay, 0, right, -1);
  setRow(lay, 1, front, -1);
  setRow(lay, 2, top, 1);
  applyMap(lay, mesh);
}

void placeMesh(TriangleMesh& mesh) {
  if (mesh.positions.empty()) return;
  const auto [low, high] = boundingBox(mesh);
  Vec3 centre{};
  for (std::size_t k = 0; k < 3; ++k) centre[k] = low[k] * 0.5 + high[k] * 0.5;
  double radius = 0.0;
  for (Vec3& p : mesh.positions) {
    p = p - centre;
    radius = std::max(radius, std::sqrt(p[0] * p[0] + p[2] * p[2]));
  }
  double scale = radius > 0.0 ? placedRadius / radius : 1.0;
  const std::vector<Ring> rings = boundingRings(mesh);
  if (!fitsDefaultView(rings, scale)) {
    // On screen is monotone in the scale (the origin projects inside and the
    // screen is convex), so halve the interval towards the largest scale that fits.
    double fits = 0.0, fails = scale;
    for (int i = 0; i < 50; ++i) {
      const double middle = fits * 0.5 + fails * 0.5;
      (fitsDefaultView(rings, middle) ? fits : fails) = middle;
    }
    scale = fits;
  }
  for (Vec3& p : mesh.positions)
    for (std::size_t k = 0; k < 3; ++k) p[k] *= scale;
}
