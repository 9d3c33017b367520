// Face depth order: the radix order against the comparison, and drawMesh far to near.
#include "geometry/depth_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "app/draw_mesh.h"
#include "geometry/face_sort.h"
#include "state/scene_state.h"
#include "support/raster_fixture.h"

namespace {
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
const float tiny = std::numeric_limits<float>::denorm_min();

Mesh meshWithDepths(const std::vector<float>& depths) {
  Mesh mesh;
  for (float depth : depths) {
    MeshFace face{};
    face.depth = depth;
    mesh.faces.push_back(face);
  }
  mesh.faceCount = static_cast<std::int32_t>(depths.size());
  return mesh;
}

// Points currentMesh at a mesh for the life of the object.
struct CurrentMesh {
  Mesh* saved = currentMesh;
  explicit CurrentMesh(Mesh& mesh) { currentMesh = &mesh; }
  ~CurrentMesh() { currentMesh = saved; }
};

TEST(DepthOrder, KeysFollowDescendingDepth) {
  // Strictly deeper first; -0 and +0 share a key, every NaN comes last.
  const float descending[] = {inf, 1e30f, 2.0f, 1.0f, tiny, 0.0f, -tiny, -1.0f, -1e30f, -inf, nan};
  for (std::size_t i = 0; i + 1 < std::size(descending); ++i)
    EXPECT_LT(descendingDepthKey(descending[i]), descendingDepthKey(descending[i + 1])) << i;
  EXPECT_EQ(descendingDepthKey(-0.0f), descendingDepthKey(0.0f));
  EXPECT_EQ(descendingDepthKey(-nan), descendingDepthKey(nan));
}

TEST(DepthOrder, RadixOrderIsTheStableOrderOfTheComparison) {
  std::mt19937 random(3);
  // A small pool gives many ties; the wide range spans every exponent.
  const float pool[] = {0.0f, -0.0f, nan, -nan, inf, -inf, 2.5f, 2.5000002f, -7.0f, tiny, -tiny};
  std::uniform_int_distribution<int> pick(0, std::size(pool) - 1);
  std::uniform_real_distribution<float> wide(-1e6f, 1e6f), frame(2.0f, 4.0f);
  std::uniform_int_distribution<int> ulps(0, 3000);
  // Depth sets whose keys span 32 bits, about 23 (a frame in front of the
  // camera), under 12 (a few thousand ulps) and none (all equal).
  struct Case {
    const char* what;
    std::function<float()> depth;
  };
  const Case cases[] = {
      {"mixed",
       [&] {
         const int kind = pick(random) % 3;
         return kind == 0 ? pool[pick(random)] : kind == 1 ? wide(random) : frame(random);
       }},
      {"frame", [&] { return frame(random); }},
      {"few ulps", [&] { return std::nextafter(3.0f, 4.0f) + ulps(random) * 2.4e-7f; }},
      {"all equal", [] { return -0.0f; }},
  };
  FaceSortScratch scratch;
  for (const Case& c : cases) {
    // Past 65,536 faces two digits take the wide records; the last size reuses the grown
    // scratch.
    for (int size : {0, 1, 2, 7, 300, 6000, 70000, 40}) {
      std::vector<float> depths(static_cast<std::size_t>(size));
      for (float& d : depths) d = c.depth();
      Mesh mesh = meshWithDepths(depths);
      CurrentMesh current(mesh);
      std::vector<std::int32_t> expected(depths.size());
      std::iota(expected.begin(), expected.end(), 0);
      std::stable_sort(expected.begin(), expected.end(),
                       [](std::int32_t a, std::int32_t b) { return compareFaceDepth(&a, &b) < 0; });
      std::vector<std::int32_t> order(depths.size(), -1);
      sortFacesByDepth(mesh.faces.data(), size, order.data(), scratch);
      ASSERT_EQ(order, expected) << c.what << " " << size;
    }
  }
}

TEST(DepthOrder, DrawMeshOrdersDeepestFirstAndTiesByIndex) {
  Mesh mesh = meshWithDepths({1.0f, 5.0f, 3.0f, 5.0f, 0.5f, -0.0f, 0.0f});
  CurrentMesh current(mesh);
  faceOrder.assign(2, 0);  // too short: drawMesh grows it
  // The faces name no vertices, so nothing is drawn.
  render([] { drawMesh(); });
  EXPECT_EQ(faceOrder, (std::vector<std::int32_t>{1, 3, 2, 0, 4, 5, 6}));
}

TEST(DepthOrder, NearerFaceCoversFartherOne) {
  struct Case {
    float depth0, depth1;
    int shownTexel;  // texel row and column of the face that shows
  };
  // Equal depths: the higher index is drawn later and shows.
  const Case cases[] = {{5.0f, 2.0f, 2}, {2.0f, 5.0f, 1}, {3.0f, 3.0f, 2}};
  for (const Case& c : cases) {
    Mesh mesh = projectedMesh({corner(20, 20, 1, 1), corner(80, 20, 1, 1), corner(20, 80, 1, 1),
                               corner(20, 20, 2, 2), corner(80, 20, 2, 2), corner(20, 80, 2, 2)},
                              {{0, 1, 2}, {3, 4, 5}});
    mesh.faces[0].depth = c.depth0;
    mesh.faces[1].depth = c.depth1;
    CurrentMesh current(mesh);
    const Rendering r = render([] { drawMesh(); });
    EXPECT_EQ(r.texelAt(30, 30), c.shownTexel * 256 + c.shownTexel) << c.depth0 << " " << c.depth1;
  }
}
}  // namespace
