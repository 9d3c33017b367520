// The height maps and the flare: the face carved where the mesh raises it, frames that
// show on the base and leave its features legible, a glow that fades out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "geometry/mesh_loader.h"
#include "geometry/planar_uv.h"
#include "support/run_program.h"
#include "support/shipped_data.h"

namespace {
unsigned char at(const std::string& bytes, int i) { return static_cast<unsigned char>(bytes[i]); }

// The slope the lighting derives at an entry: (left - right) >> 1 and (up - down) >> 1.
int slopeSize(const std::string& h, int row, int column) {
  const int sx = (at(h, row * 256 + column - 1) - at(h, row * 256 + column + 1)) >> 1;
  const int sy = (at(h, (row - 1) * 256 + column) - at(h, (row + 1) * 256 + column)) >> 1;
  return std::abs(sx) + std::abs(sy);
}

TEST(HeightMaps, FramesChangeTheSurfaceWithoutSaturatingIt) {
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  for (const char* name : {"bump1.raw", "bump2.raw", "bump3.raw"}) {
    const std::string frame = readWholeFile(shippedDataPath(name));
    ASSERT_EQ(frame.size(), 65536u) << name;
    int saturated = 0, changedSlopes = 0;
    std::string sum(65536, '\0');
    for (int i = 0; i < 65536; ++i) {
      const int s = at(base, i) + at(frame, i);
      saturated += s >= 255;
      sum[i] = static_cast<char>(s > 255 ? 255 : s);
    }
    for (int row = 1; row < 255; ++row)
      for (int column = 1; column < 255; ++column)
        changedSlopes += slopeSize(sum, row, column) != slopeSize(base, row, column);
    EXPECT_LT(saturated, 65536 / 100) << name << " saturates the base";
    EXPECT_GT(changedSlopes, 254 * 254 / 4) << name << " hardly changes the lit surface";
  }
}

TEST(HeightMaps, BaseReliefHasVisibleGrain) {
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  long total = 0;
  for (int row = 1; row < 255; ++row)
    for (int column = 1; column < 255; ++column) total += slopeSize(base, row, column);
  const double mean = static_cast<double>(total) / (254 * 254);
  EXPECT_GT(mean, 1.5) << "too smooth to show under the lights";
  EXPECT_LT(mean, 20.0) << "so rough the spots break up";
}

// Pearson correlation of two equally long series.
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double meanA = 0.0, meanB = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) meanA += a[k], meanB += b[k];
  meanA /= static_cast<double>(a.size()), meanB /= static_cast<double>(b.size());
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    ab += (a[k] - meanA) * (b[k] - meanB);
    aa += (a[k] - meanA) * (a[k] - meanA);
    bb += (b[k] - meanB) * (b[k] - meanB);
  }
  return ab / std::sqrt(aa * bb);
}

TEST(HeightMaps, BaseReliefCarvesTheMeshFeaturesUnderTheirTexels) {
  // The lights show the base relief where the planar texture lays it, so the
  // brows, sockets, nose and lips the mesh raises and sinks must rise and
  // sink in the base under the same vertices. Both are compared after taking
  // away the mean over a disc of radius 0.06 around each point, which keeps
  // the features and drops the dome under them; a relief transposed, mirrored
  // along z or shifted by a few texels correlates near 0.
  Mesh face;
  ASSERT_EQ(readMeshFile(face, shippedDataPath("quorvane.x").c_str()), MeshLoadError::none);
  assignPlanarUV(face);
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  const std::vector<MeshVertex>& model = face.modelVertices;
  float minX = model[0].x, maxX = model[0].x, minZ = model[0].z, maxZ = model[0].z;
  for (const MeshVertex& v : model) {
    minX = std::fmin(minX, v.x), maxX = std::fmax(maxX, v.x);
    minZ = std::fmin(minZ, v.z), maxZ = std::fmax(maxZ, v.z);
  }
  constexpr double radius = 0.06;
  const int rowReach = static_cast<int>(radius * 240.0 / (maxX - minX));
  const int columnReach = static_cast<int>(radius * 240.0 / (maxZ - minZ));
  std::vector<double> meshFeatures, mapFeatures;
  for (std::size_t i = 0; i < model.size(); i += 7) {
    const MeshVertex& v = model[i];
    if (std::hypot(v.x / maxX, v.z / maxZ) > 0.8) continue;  // the rim has no features
    double sum = 0.0;
    int count = 0;
    for (const MeshVertex& w : model) {
      if (std::hypot(w.x - v.x, w.z - v.z) < radius) sum -= w.y, ++count;
    }
    meshFeatures.push_back(-v.y - sum / count);
    const int row = static_cast<int>(face.viewVertices[i].u);
    const int column = static_cast<int>(face.viewVertices[i].v);
    sum = 0.0, count = 0;
    for (int dr = -rowReach; dr <= rowReach; ++dr) {
      for (int dc = -columnReach; dc <= columnReach; ++dc) {
        const double r = double(dr) / rowReach, c = double(dc) / columnReach;
        if (r * r + c * c < 1.0) sum += at(base, (row + dr) * 256 + column + dc), ++count;
      }
    }
    mapFeatures.push_back(at(base, row * 256 + column) - sum / count);
  }
  ASSERT_GT(meshFeatures.size(), 200u);
  EXPECT_GT(correlation(meshFeatures, mapFeatures), 0.4);
}

TEST(HeightMaps, FramesLeaveTheCarvedFeaturesLegible) {
  // Where the base is steep (the walls of the carved features) a frame's own
  // slope may rarely reach a quarter of the base's, or its ripples, cracks and
  // waves would draw over the face (frames laid evenly over the whole map do
  // so on a fifth or more of those entries).
  const std::string base = readWholeFile(shippedDataPath("bumpmap.raw"));
  ASSERT_EQ(base.size(), 65536u);
  for (const char* name : {"bump1.raw", "bump2.raw", "bump3.raw"}) {
    const std::string frame = readWholeFile(shippedDataPath(name));
    ASSERT_EQ(frame.size(), 65536u) << name;
    int steep = 0, drawnOver = 0;
    for (int row = 1; row < 255; ++row) {
      for (int column = 1; column < 255; ++column) {
        const int slope = slopeSize(base, row, column);
        if (slope < 16) continue;
        ++steep;
        drawnOver += 4 * slopeSize(frame, row, column) > slope;
      }
    }
    ASSERT_GT(steep, 2000) << "the base carves too little to show the face";
    EXPECT_LT(drawnOver, steep / 8) << name;
  }
}

TEST(FlareSprite, BrightCoreFadingToBlackAtTheBorder) {
  const std::string flare = readWholeFile(shippedDataPath("flare.raw"));
  ASSERT_EQ(flare.size(), 4096u);
  for (int k = 0; k < 64; ++k)
    for (int edge : {k, 63 * 64 + k, k * 64, k * 64 + 63}) EXPECT_LT(at(flare, edge), 8) << edge;
  for (int edge : {31 * 64 + 31, 31 * 64 + 32, 32 * 64 + 31, 32 * 64 + 32})
    EXPECT_GE(at(flare, edge), 248);
  // Along a row from the middle outwards the glow never brightens.
  for (int column = 33; column < 64; ++column)
    EXPECT_LE(at(flare, 40 * 64 + column), at(flare, 40 * 64 + column - 1)) << column;
}
}  // namespace
