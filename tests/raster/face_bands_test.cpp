// The faces in row bands: the same page as one thread's, whatever the faces and the bands.
#include "raster/face_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "raster/simd_kernels.h"
#include "state/back_buffer.h"
#include "state/light_texture.h"
#include "state/screen_size.h"
#include "support/raster_fixture.h"

namespace {
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// A mesh of random faces over a page of the given size and beyond it: small and large,
// tall ones across many bands, corners on and past the margins, far off, not finite, and
// texture coordinates past 16.16; the order names faces more than once (later ones
// overdraw), and some entries and corners name nothing.
struct FaceSet {
  Mesh mesh;
  std::vector<std::int32_t> order;
};

FaceSet randomFaces(unsigned seed, int width, int height) {
  std::mt19937 random(seed);
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  std::uniform_real_distribution<float> anyX(-0.2f * w, 1.2f * w), anyY(-0.2f * h, 1.2f * h);
  std::uniform_real_distribution<float> near(-20.0f, 20.0f), texel(-300.0f, 300.0f);
  std::uniform_int_distribution<int> kind(0, 19);
  FaceSet set;
  const float oddValues[] = {nan, inf, -inf, 1e30f, -1e30f, 1.0f, h - 1.0f, 0.0f, h};
  for (int face = 0; face < 600; ++face) {
    const int shape = kind(random);
    const float cx = anyX(random), cy = anyY(random);
    std::int32_t first = static_cast<std::int32_t>(set.mesh.viewVertices.size());
    for (int k = 0; k < 3; ++k) {
      float x = cx + near(random), y = cy + near(random);
      if (shape < 3) y = anyY(random);  // tall, across bands
      if (shape == 3) x = anyX(random);
      if (shape == 4 && k == 1) y = oddValues[face % 9];
      if (shape == 5 && k == 2) x = oddValues[face % 9];
      const float u = shape == 6 && k == 0 ? 40000.0f : texel(random);
      set.mesh.viewVertices.push_back(viewVertex(x, y, u, texel(random)));
    }
    MeshFace f{};
    f.vertexIndex[0] = first;
    f.vertexIndex[1] = first + 1;
    f.vertexIndex[2] = shape == 7 ? 1 << 30 : first + 2;
    set.mesh.faces.push_back(f);
    set.order.push_back(face);
    if (shape == 8) set.order.push_back(face / 2);  // an earlier face again, over this one
    if (shape == 9) set.order.push_back(-1);
    if (shape == 10) set.order.push_back(1 << 20);
  }
  set.mesh.vertexCount = static_cast<std::int32_t>(set.mesh.viewVertices.size());
  set.mesh.faceCount = static_cast<std::int32_t>(set.mesh.faces.size());
  return set;
}

// The page the faces make at the run's size: on one thread, or in that many bands.
std::vector<RGB565> drawn(const FaceSet& set, int bands) {
  std::vector<RGB565> page(static_cast<std::size_t>(screenSize.pixels()), 0x1234);
  std::vector<RGB565> texture(256 * 256);
  for (std::size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<RGB565>(i * 40503u);
  RGB565* const savedPage = backBuffer;
  RGB565* const savedTexture = lightTexture;
  backBuffer = page.data();
  lightTexture = texture.data();
  const auto count = static_cast<std::int32_t>(set.order.size());
  if (bands == 0) {
    raster::scalar::drawFaces(set.mesh, set.order.data(), count);
  } else {
    raster::drawFacesInBands(set.mesh, set.order.data(), count, bands);
  }
  backBuffer = savedPage;
  lightTexture = savedTexture;
  return page;
}

class FaceBands : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override { screenSize = ScreenSize{}; }
};

// Every pixel as one thread draws it, on 1 to 8 bands, for faces of every kind.
TEST_P(FaceBands, DrawTheSamePageAsOneThread) {
  screenSize = screenSizeOfScale(GetParam());
  for (const unsigned seed : {1u, 2u, 3u}) {
    const FaceSet set = randomFaces(seed, screenSize.width, screenSize.height);
    const std::vector<RGB565> reference = drawn(set, 0);
    for (int bands = 1; bands <= maxDrawThreads; ++bands) {
      const std::vector<RGB565> page = drawn(set, bands);
      std::size_t differ = 0;
      while (differ < page.size() && page[differ] == reference[differ]) ++differ;
      ASSERT_EQ(differ, page.size())
          << GetParam() << "x, seed " << seed << ", " << bands << " bands: pixel "
          << differ % static_cast<std::size_t>(screenSize.width) << ","
          << differ / static_cast<std::size_t>(screenSize.width) << " differs";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FaceBands, ::testing::Values(2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "At" + std::to_string(info.param) + "x";
                         });

TEST(FaceRows, RoundDownAndHoldCornersToThePage) {
  struct Case {
    const char* what;
    float a, b, c;
    std::int16_t top, bottom;
  };
  const Case cases[] = {
      {"inside", 10.5f, 3.0f, 7.9f, 2, 11},
      {"rows below zero round down", -0.5f, 5.0f, 5.0f, -2, 6},
      {"far above and below are held to the page", -1e30f, 1e30f, 10.0f, -2, 401},
      {"infinities likewise", -inf, inf, 10.0f, -2, 401},
      {"NaN counts as above the page", nan, 50.0f, 60.0f, -2, 61},
      {"on the last row", 399.0f, 399.5f, 398.0f, 397, 400},
  };
  for (const Case& c : cases) {
    const raster::FaceRows rows = raster::faceRows(c.a, c.b, c.c, 400);
    EXPECT_EQ(rows.top, c.top) << c.what;
    EXPECT_EQ(rows.bottom, c.bottom) << c.what;
  }
}
}  // namespace
