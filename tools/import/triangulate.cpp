// Ear clipping in the polygon's plane (no triangle outside a concave outline); a fan as fallback.
#include "triangulate.h"

#include <cmath>
#include <cstddef>

namespace {

// Beyond this many corners ear clipping's quadratic-or-worse cost is not worth it.
constexpr std::size_t maxEarClippedCorners = 256;

struct Point2 {
  double u, v;
};

double turn(const Point2& a, const Point2& b, const Point2& c) {
  return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// p inside or on the triangle abc, which turns counter-clockwise.
bool insideOrOn(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
  return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

void fan(const std::vector<std::int32_t>& corners, std::vector<Triangle>& out) {
  for (std::size_t i = 1; i + 1 < corners.size(); ++i)
    out.push_back({corners[0], corners[i], corners[i + 1]});
}

}  // namespace

void triangulatePolygon(const std::vector<Vec3>& positions, std::vector<std::int32_t> polygon,
                        std::vector<Triangle>& out) {
  // Drop a corner equal to the one before it, around the loop.
  std::vector<std::int32_t> corners;
  for (std::size_t i = 0; i < polygon.size(); ++i)
    if (corners.empty() || polygon[i] != corners.back()) corners.push_back(polygon[i]);
  while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
  const std::size_t n = corners.size();
  if (n < 3) return;
  if (n == 3) {
    out.push_back({corners[0], corners[1], corners[2]});
    return;
  }

  // The polygon's plane normal (Newell's sum) picks the axis to project along.
  Vec3 normal{0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& a = positions[static_cast<std::size_t>(corners[i])];
    const Vec3& b = positions[static_cast<std::size_t>(corners[(i + 1) % n])];
    normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
    normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
    normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  std::size_t axis = 0;
  for (std::size_t k = 1; k < 3; ++k)
    if (std::fabs(normal[k]) > std::fabs(normal[axis])) axis = k;
  if (n > maxEarClippedCorners || normal[axis] == 0.0) {
    fan(corners, out);
    return;
  }
  // The two remaining axes in cyclic order keep the polygon counter-clockwise
  // when its normal points along +axis; flip v otherwise.
  const std::size_t uAxis = (axis + 1) % 3, vAxis = (axis + 2) % 3;
  const double flip = normal[axis] > 0 ? 1.0 : -1.0;
  std::vector<Point2> points(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3& p = positions[static_cast<std::size_t>(corners[i])];
    points[i] = {p[uAxis], flip * p[vAxis]};
  }

  std::vector<std::size_t> left(n);
  for (std::size_t i = 0; i < n; ++i) left[i] = i;
  std::size_t at = 1;  // where the search for the next ear starts: a quad splits as 0-1-2, 0-2-3
  while (left.size() > 3) {
    const std::size_t m = left.size();
    bool clipped = false;
    for (std::size_t step = 0; step < m && !clipped; ++step) {
      const std::size_t i = (at + step) % m;
      const std::size_t a = left[(i + m - 1) % m], b = left[i], c = left[(i + 1) % m];
      if (turn(points[a], points[b], points[c]) <= 0) continue;  // reflex or straight: no ear
      bool empty = true;
      for (std::size_t j = 0; j < m && empty; ++j) {
        const std::size_t q = left[j];
        if (q == a || q == b || q == c) continue;
        if (insideOrOn(points[q], points[a], points[b], points[c])) empty = false;
      }
      if (!empty) continue;
      out.push_back({corners[a], corners[b], corners[c]});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      at = i % left.size();
      clipped = true;
    }
    if (!clipped) {  // self-touching or degenerate outline: fan what is left
      std::vector<std::int32_t> rest;
      for (std::size_t q : left) rest.push_back(corners[q]);
      fan(rest, out);
      return;
    }
  }
  out.push_back({corners[left[0]], corners[left[1]], corners[left[2]]});
}
