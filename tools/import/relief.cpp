// Height maps for an imported model: flat, drawn from its shape, or the shipped face's.
#include "relief.h"

#include <algorithm>
#include <cmath>

#include "make_data/height_maps.h"

namespace {

constexpr int side = 256;
constexpr const char* mapNames[4] = {"bumpmap.raw", "bump1.raw", "bump2.raw", "bump3.raw"};

std::vector<HeightMapFile> mapsOf(std::string base, std::string frame1, std::string frame2,
                                  std::string frame3) {
  std::vector<HeightMapFile> maps;
  maps.push_back({mapNames[0], std::move(base)});
  maps.push_back({mapNames[1], std::move(frame1)});
  maps.push_back({mapNames[2], std::move(frame2)});
  maps.push_back({mapNames[3], std::move(frame3)});
  return maps;
}

// The offset of a texel in a map (row and column from 0 to 255).
std::size_t texel(int row, int column) {
  return static_cast<std::size_t>(row) * side + static_cast<std::size_t>(column);
}

std::string flatMap() { return std::string(side * side, '\0'); }

// The model's height above the plane it lies on (towards -y, the side the camera sees), laid
// over the map as the demo lays its texture: row 5 at the least x to 245 at the greatest,
// column 5 at the least z to 245 at the greatest. Each triangle is scan-filled in that grid
// keeping the highest point met; the heights are then spread over 0..255 and softened.
std::string shapeMap(const ObjectMesh& mesh) {
  if (mesh.positions.empty()) return flatMap();
  Vec3 low = mesh.positions[0], high = low;
  for (const Vec3& p : mesh.positions) {
    for (std::size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], p[k]);
      high[k] = std::max(high[k], p[k]);
    }
  }
  const double spanX = high.x - low.x, spanZ = high.z - low.z, spanY = high.y - low.y;
  if (!(spanX > 0.0) || !(spanZ > 0.0) || !(spanY > 0.0)) return flatMap();
  const auto rowOf = [&](double x) { return 5.0 + (x - low.x) * 240.0 / spanX; };
  const auto columnOf = [&](double z) { return 5.0 + (z - low.z) * 240.0 / spanZ; };

  // Height 0 at the plane the model rests on (its greatest y), 1 at its top towards the camera.
  std::vector<double> height(side * side, 0.0);
  for (const Triangle& t : mesh.triangles) {
    const Vec3 &a = mesh.corner(t[0]), &b = mesh.corner(t[1]), &c = mesh.corner(t[2]);
    const double ar = rowOf(a.x), ac = columnOf(a.z), br = rowOf(b.x), bc = columnOf(b.z);
    const double cr = rowOf(c.x), cc = columnOf(c.z);
    const double area = (br - ar) * (cc - ac) - (cr - ar) * (bc - ac);
    if (std::fabs(area) < 1e-9) continue;  // seen edge-on from above: the sides hold no height
    const int r0 = std::max(0, static_cast<int>(std::floor(std::min({ar, br, cr}))));
    const int r1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({ar, br, cr}))));
    const int c0 = std::max(0, static_cast<int>(std::floor(std::min({ac, bc, cc}))));
    const int c1 = std::min(side - 1, static_cast<int>(std::ceil(std::max({ac, bc, cc}))));
    for (int r = r0; r <= r1; ++r) {
      for (int col = c0; col <= c1; ++col) {
        // Barycentric weights of the texel's middle.
        const double wb = ((r - ar) * (cc - ac) - (cr - ar) * (col - ac)) / area;
        const double wc = ((br - ar) * (col - ac) - (r - ar) * (bc - ac)) / area;
        const double wa = 1.0 - wb - wc;
        if (wa < -1e-6 || wb < -1e-6 || wc < -1e-6) continue;
        const double y = wa * a.y + wb * b.y + wc * c.y;
        double& h = height[texel(r, col)];
        h = std::max(h, (high.y - y) / spanY);
      }
    }
  }
  // Softened by a 5x5 box twice, so the slopes turn the light spots gently at the model's
  // edges rather than in single-texel steps.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> soft(height.size(), 0.0);
    for (int r = 0; r < side; ++r) {
      for (int col = 0; col < side; ++col) {
        double sum = 0.0;
        int count = 0;
        for (int dr = -2; dr <= 2; ++dr) {
          for (int dc = -2; dc <= 2; ++dc) {
            const int rr = r + dr, cc = col + dc;
            if (rr < 0 || rr >= side || cc < 0 || cc >= side) continue;
            sum += height[texel(rr, cc)];
            ++count;
          }
        }
        soft[texel(r, col)] = sum / count;
      }
    }
    height.swap(soft);
  }
  std::string bytes(side * side, '\0');
  for (std::size_t k = 0; k < height.size(); ++k)
    bytes[k] = static_cast<char>(static_cast<unsigned char>(std::lround(height[k] * 160.0)));
  return bytes;
}

}  // namespace

bool parseRelief(std::string_view text, Relief& relief) {
  if (text == "plain")
    relief = Relief::plain;
  else if (text == "shape")
    relief = Relief::shape;
  else if (text == "face")
    relief = Relief::face;
  else
    return false;
  return true;
}

std::vector<HeightMapFile> reliefMaps(Relief relief, const ObjectMesh& placed) {
  switch (relief) {
    case Relief::face:
      return mapsOf(makeBaseHeightMap(), makeRippleFrame(), makeCrackFrame(), makeWaveFrame());
    case Relief::shape:
      return mapsOf(shapeMap(placed), flatMap(), flatMap(), flatMap());
    case Relief::plain:
      break;
  }
  return mapsOf(flatMap(), flatMap(), flatMap(), flatMap());
}
