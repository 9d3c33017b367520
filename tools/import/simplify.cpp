// Vertex clustering on a cubic grid, the grid chosen by bisection on the triangle count.
#include "simplify.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "triangle_mesh.h"

namespace {

// Cells along the bounding box's longest side at the finest grid tried: fine enough that a
// stray triangle thousands of times the model's size away leaves the model itself cells to
// keep its shape in. A cell's three coordinates, each below it, make one 63-bit key.
constexpr int cellBits = 21;
constexpr std::int64_t finestGrid = std::int64_t{1} << cellBits;

struct TriangleKey {
  std::int32_t a, b, c;  // the three vertices in increasing order
  bool operator==(const TriangleKey&) const = default;
};

struct TriangleKeyHash {
  std::size_t operator()(const TriangleKey& k) const {
    std::uint64_t h = static_cast<std::uint32_t>(k.a);
    h = h * 0x9E3779B97F4A7C15u + static_cast<std::uint32_t>(k.b);
    h = h * 0x9E3779B97F4A7C15u + static_cast<std::uint32_t>(k.c);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

// The cell of one coordinate, from 0 to cells - 1.
std::int64_t cellOf(double value, double low, double cellSize, std::int64_t cells) {
  double at = cellSize > 0.0 ? (value - low) / cellSize : 0.0;
  at = std::clamp(at, 0.0, static_cast<double>(cells - 1));
  return static_cast<std::int64_t>(at);
}

// The mesh with the vertices of each cell merged into one at their mean. The
// cluster numbers follow the first vertex of each cluster, so the result
// depends on nothing but the mesh and the grid.
TriangleMesh cluster(const TriangleMesh& mesh, std::int64_t grid) {
  Vec3 low = mesh.positions[0], high = low;
  for (const Vec3& p : mesh.positions)
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  double longest = 0.0;
  for (std::size_t k = 0; k < 3; ++k) longest = std::max(longest, high[k] - low[k]);
  const double cellSize = longest / static_cast<double>(grid);

  std::unordered_map<std::int64_t, std::int32_t> cellCluster;
  std::vector<std::int32_t> clusterOf(mesh.positions.size());
  std::vector<std::int64_t> members;
  TriangleMesh out;
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    const Vec3& p = mesh.positions[v];
    std::int64_t cell = 0;
    for (std::size_t k = 0; k < 3; ++k)
      cell = cell << cellBits | cellOf(p[k], low[k], cellSize, grid);
    const auto [it, fresh] =
        cellCluster.try_emplace(cell, static_cast<std::int32_t>(out.positions.size()));
    if (fresh) {
      out.positions.push_back({0.0, 0.0, 0.0});
      out.fileNormals.push_back({0.0, 0.0, 0.0});
      members.push_back(0);
    }
    const std::size_t c = static_cast<std::size_t>(it->second);
    clusterOf[v] = it->second;
    for (std::size_t k = 0; k < 3; ++k) {
      out.positions[c][k] += p[k];
      out.fileNormals[c][k] += mesh.fileNormals[v][k];
    }
    ++members[c];
  }
  for (std::size_t c = 0; c < out.positions.size(); ++c)
    for (std::size_t k = 0; k < 3; ++k) out.positions[c][k] /= static_cast<double>(members[c]);

  std::unordered_set<TriangleKey, TriangleKeyHash> seen;
  for (const Triangle& t : mesh.triangles) {
    const Triangle m{clusterOf[static_cast<std::size_t>(t[0])],
                     clusterOf[static_cast<std::size_t>(t[1])],
                     clusterOf[static_cast<std::size_t>(t[2])]};
    if (m[0] == m[1] || m[1] == m[2] || m[0] == m[2]) continue;
    std::array<std::int32_t, 3> sorted = m;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert({sorted[0], sorted[1], sorted[2]}).second) continue;
    out.triangles.push_back(m);
  }
  dropUnusedVertices(out);
  return out;
}

}  // namespace

bool simplifyToBudget(TriangleMesh& mesh, std::int64_t maxTriangles) {
  if (static_cast<std::int64_t>(mesh.triangles.size()) <= maxTriangles) return true;
  // A one-cell grid always fits (nothing is left); bisect for the finest grid that fits.
  std::int64_t fits = 1, fails = finestGrid;
  TriangleMesh best = cluster(mesh, fits);
  TriangleMesh finest = cluster(mesh, fails);
  if (static_cast<std::int64_t>(finest.triangles.size()) <= maxTriangles) {
    best = std::move(finest);
  } else {
    // Halving the ratio of the grids first, then their difference, down to within a 256th.
    while (fails - fits > std::max<std::int64_t>(1, fits / 256)) {
      const std::int64_t middle =
          fails > 4 * fits ? static_cast<std::int64_t>(
                                 std::sqrt(static_cast<double>(fits) * static_cast<double>(fails)))
                           : fits + (fails - fits) / 2;
      TriangleMesh trial = cluster(mesh, middle);
      if (static_cast<std::int64_t>(trial.triangles.size()) <= maxTriangles) {
        fits = middle;
        best = std::move(trial);
      } else {
        fails = middle;
      }
    }
  }
  if (best.triangles.empty()) return false;
  mesh = std::move(best);
  return true;
}
