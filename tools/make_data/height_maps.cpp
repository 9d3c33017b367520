// Builds the stone relief and the ripple, crack and wave frames added on top of it.
#include "height_maps.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "face_mesh.h"
#include "prng.h"
#include "shape_math.h"

namespace {

// A texel's place in a 256x256 map from its row-major offset (never negative, below 65536).
std::size_t texel(int offset) { return static_cast<std::size_t>(offset); }
constexpr int side = heightMapSide;

// Rounds to the nearest byte value, clamped to 0..255.
char toByte(double v) {
  const double clamped = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
  return static_cast<char>(static_cast<unsigned char>(std::lround(clamped)));
}

template <typename HeightAt>
std::string heightMap(HeightAt heightAt) {
  std::string bytes;  // row by row
  bytes.reserve(side * side);
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) bytes += toByte(heightAt(row, column));
  return bytes;
}

// Value noise that repeats every `period` texels: random values on a lattice
// of that spacing, blended smoothly in between. Result in [0, 1).
double valueNoise(double row, double column, int period, int cells, std::uint32_t seed) {
  const double r = row / period, c = column / period;
  const double r0 = std::floor(r), c0 = std::floor(c);
  const double fr = r - r0, fc = c - c0;
  const auto wrap = [cells](double v) {
    const int i = static_cast<int>(v) % cells;
    return static_cast<std::uint32_t>(i < 0 ? i + cells : i);
  };
  const std::uint32_t i0 = wrap(r0), i1 = wrap(r0 + 1.0), j0 = wrap(c0), j1 = wrap(c0 + 1.0);
  const double sr = fr * fr * (3.0 - 2.0 * fr), sc = fc * fc * (3.0 - 2.0 * fc);
  const double top =
      latticeUnit(i0, j0, seed) + (latticeUnit(i0, j1, seed) - latticeUnit(i0, j0, seed)) * sc;
  const double bottom =
      latticeUnit(i1, j0, seed) + (latticeUnit(i1, j1, seed) - latticeUnit(i1, j0, seed)) * sc;
  return top + (bottom - top) * sr;
}

// Octaves of value noise, each half the period of the one before; amplitudes
// give the swing of each octave (+- amplitude around 0).
struct Octave {
  int period;
  double amplitude;
};

template <std::size_t N>
double fractalNoise(double row, double column, const Octave (&octaves)[N], std::uint32_t seed) {
  double sum = 0.0;
  for (const Octave& o : octaves)
    sum += o.amplitude * (2.0 * valueNoise(row, column, o.period, side / o.period, seed++) - 1.0);
  return sum;
}

// A round pit in the stone.
struct Pit {
  double row, column, radius, depth;
};

// The face under each texel, laid as the mesh's planar texture coordinates lay
// it: row 5 at the mesh's least x to 245 at its greatest, column 5 at its
// least z to 245 at its greatest. `carving` is what the base cuts into the
// stone; `calm` is 1 on the bare stone and falls to 0.2 on the carved
// features, blurred so that it changes only gently across their walls.
struct FaceTexels {
  std::vector<double> carving, calm;
};

// Each entry the mean of the entries within `reach` along rows, then along columns.
std::vector<double> boxBlurred(const std::vector<double>& map, int reach) {
  std::vector<double> along(map.size()), across(map.size());
  const auto blur = [&](const std::vector<double>& from, std::vector<double>& to, int stride,
                        int step) {
    for (int line = 0; line < side; ++line) {
      for (int k = 0; k < side; ++k) {
        double sum = 0.0;
        int count = 0;
        for (int d = -reach; d <= reach; ++d) {
          if (k + d < 0 || k + d >= side) continue;
          sum += from[texel(line * stride + (k + d) * step)];
          ++count;
        }
        to[texel(line * stride + k * step)] = sum / count;
      }
    }
  };
  blur(map, along, side, 1);
  blur(along, across, 1, side);
  return across;
}

FaceTexels faceTexels() {
  const FaceExtent face = faceExtent();
  FaceTexels texels;
  std::vector<double> carved;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      const double x = face.minX + (row - 5.0) * (face.maxX - face.minX) / 240.0;
      const double z = face.minZ + (column - 5.0) * (face.maxZ - face.minZ) / 240.0;
      texels.carving.push_back(faceCarving(x, z));
      const double feature = std::fabs(faceFeatures(toFaceCoordinates(x, z)).carving);
      carved.push_back(smoothstep(6.0, 30.0, feature));
    }
  }
  for (double c : boxBlurred(boxBlurred(carved, 3), 3)) texels.calm.push_back(1.0 - 0.8 * c);
  return texels;
}

// An animation frame: the effect on the bare stone, settling to its mean
// level on the face's features, so that there the frame lifts the carving
// evenly and the lights still see the features' own slopes.
template <typename HeightAt>
std::string animationFrame(HeightAt effectAt) {
  const FaceTexels face = faceTexels();
  std::vector<double> effect;
  effect.reserve(side * side);
  double mean = 0.0;
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      effect.push_back(effectAt(row, column));
      mean += effect.back();
    }
  }
  mean /= side * side;
  return heightMap([&](int row, int column) {
    const auto t = texel(row * side + column);
    return mean + (effect[t] - mean) * face.calm[t];
  });
}
}  // namespace

std::string makeBaseHeightMap() {
  // Stone with the face carved into it where the texture lies on it, so the
  // lights shade brows, sockets, nose and lips where the mesh raises them.
  constexpr double stoneLevel = 96.0;
  const FaceTexels face = faceTexels();
  constexpr Octave stoneGrain[] = {{64, 8.0}, {32, 5.0}, {16, 3.0}, {8, 2.5}, {4, 2.0}};
  constexpr int pitCount = 40;
  Prng prng(0x51A7E5u);
  std::vector<Pit> pits;
  for (int k = 0; k < pitCount; ++k) {
    Pit p;
    p.row = prng.range(0.0, side);
    p.column = prng.range(0.0, side);
    p.radius = prng.range(1.5, 3.5);
    p.depth = prng.range(6.0, 14.0);
    pits.push_back(p);
  }
  return heightMap([&](int row, int column) {
    double h = stoneLevel + face.carving[texel(row * side + column)] +
               fractalNoise(row, column, stoneGrain, 0x5707Eu);
    for (const Pit& p : pits)
      h -= p.depth * ellipticalHill(row, column, p.row, p.column, p.radius, p.radius);
    return h;
  });
}

std::string makeRippleFrame() {
  // Rings spreading from where three drops fell, fading with distance.
  struct Drop {
    double row, column, wavelength, amplitude, reach;
  };
  constexpr Drop drops[] = {
      {92.0, 104.0, 15.0, 20.0, 150.0},
      {170.0, 60.0, 11.0, 14.0, 90.0},
      {150.0, 190.0, 18.0, 16.0, 110.0},
  };
  return animationFrame([&](int row, int column) {
    double h = 0.0;
    for (const Drop& d : drops) {
      const double dr = row - d.row, dc = column - d.column;
      const double distance = std::sqrt(dr * dr + dc * dc);
      const double ring = 1.0 + std::cos(2.0 * pi * distance / d.wavelength);
      h += d.amplitude * ring * hill((distance / d.reach) * (distance / d.reach));
    }
    return h;
  });
}

std::string makeCrackFrame() {
  // Cracks run along the borders between randomly placed cells; the frame
  // raises the cell interiors, so a crack is a groove between them. The
  // sample point wanders a little so the cracks are not straight.
  constexpr int cellCount = 26;
  constexpr double grooveDepth = 44.0;
  constexpr double grooveWidth = 5.0;  // texels from one cell to the other
  constexpr Octave wander[] = {{32, 6.0}, {8, 2.0}};
  Prng prng(0xC4AC5u);
  struct Seed {
    double row, column;
  };
  std::vector<Seed> seeds;
  for (int k = 0; k < cellCount; ++k)
    seeds.push_back({prng.range(0.0, side), prng.range(0.0, side)});
  return animationFrame([&](int row, int column) {
    const double r = row + fractalNoise(row, column, wander, 0x3A1Du);
    const double c = column + fractalNoise(row, column, wander, 0x7B2Eu);
    double nearest = 1e9, second = 1e9;
    for (const Seed& s : seeds) {
      const double d = std::sqrt((r - s.row) * (r - s.row) + (c - s.column) * (c - s.column));
      if (d < nearest) {
        second = nearest;
        nearest = d;
      } else if (d < second) {
        second = d;
      }
    }
    return grooveDepth * smoothstep(0.0, grooveWidth, second - nearest);
  });
}

std::string makeWaveFrame() {
  // Two trains of waves crossing at an angle.
  struct WaveTrain {
    double wavelength, direction, amplitude;
  };
  constexpr WaveTrain trains[] = {{29.0, 0.35, 16.0}, {19.0, 1.95, 11.0}};
  return animationFrame([&](int row, int column) {
    double h = 0.0;
    for (const WaveTrain& w : trains) {
      const double along = row * std::cos(w.direction) + column * std::sin(w.direction);
      h += w.amplitude * (1.0 + std::sin(2.0 * pi * along / w.wavelength));
    }
    return h;
  });
}
