// The five composers on every instruction-set path: sampling, fields, bounds, and agreement.
#include "effects/light_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>

#include "effects/simd_kernels.h"
#include "support/effects_fixture.h"
#include "support/simd_paths.h"

namespace {

class LightTexture : public EffectsFixture, public ::testing::WithParamInterface<SimdPath> {
 protected:
  void SetUp() override {
    skipUnlessRuns(GetParam());
    EffectsFixture::SetUp();
    flatten(100);
  }
  const EffectsKernels& run() const { return effectsKernels(GetParam()); }
};

// The composers of every vector path against the scalar ones.
class LightTextureSimd : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    flatten(100);
  }
};

constexpr std::int32_t off = 1000;

bool isRing(int i, int j) { return i == 0 || i == 255 || j == 0 || j == 255; }

TEST_P(LightTexture, RedSpotCentreLandsAt129) {
  run().composeLightTexture3(0, 0, off, off, off, off);
  EXPECT_EQ(texel(129, 129), 0xF800);  // L = 255, red 31
  EXPECT_EQ(texel(1, 1), 0);           // entry (0, 0) holds 0
  for (int t = 0; t < mapEntries; ++t) ASSERT_EQ(lightTexture[t] & 0x07FF, 0) << t;
}

TEST_P(LightTexture, ThreeLightsAtTheOriginGiveWhite) {
  run().composeLightTexture3(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(texel(129, 129), 0xFFFF);  // L = 255
  EXPECT_EQ(texel(129, 130), 0xFFFF);  // L = 254: 31, 63, 31 still
  EXPECT_EQ(texel(129, 134), 0xF7BE);  // L = 246: red 30, green 61, blue 30
}

TEST_P(LightTexture, EachComposerFeedsItsFieldAndWritesOrAdds) {
  // Texel (129 - y, 129 - x) samples the spot's centre (L = 255) on a flat map.
  enum Op { three, two, blue, green, red };
  struct Case {
    Op op;
    std::int32_t a, b, c, d;  // the light arguments in order
    RGB565 before, centre;
  } const cases[] = {
      {three, 0, 0, off, off, 0x1234, 0xF800},  // a, b = red light
      {two, 0, 0, off, off, 0x1234, 0x001F},    // a, b = blue light
      {two, off, off, 0, 0, 0x1234, 0xF800},    // c, d = red light
      {blue, 0, 0, 0, 0, 0x1234, 0x001F},
      {blue, 300, 0, 0, 0, 0x1234, 0x0000},  // not sampled: texel 0
      {green, 0, 0, 0, 0, 0x0001, 0x07E1},
      {red, 0, 0, 0, 0, 0x0001, 0xF801},
      {red, 300, 0, 0, 0, 0x0001, 0x0001},  // not sampled: unchanged
      {red, 0, 0, 0, 0, 0xFFFF, 0xF7FF},    // the carry out of bit 15 is lost
      {green, 0, 0, 0, 0, 0xFFFF, 0x07DF},  // the green carry runs into red
      {green, 0, 0, 0, 0, 0x0020, 0x0800},  // green 1 + 63 carries into red
  };
  for (const Case& c : cases) {
    std::fill(texture.begin(), texture.end(), c.before);
    switch (c.op) {
      case three:
        run().composeLightTexture3(c.a, c.b, c.c, c.d, off, off);
        break;
      case two:
        run().composeLightTexture2(c.a, c.b, c.c, c.d);
        break;
      case blue:
        run().setBlueLight(c.a, c.b);
        break;
      case green:
        run().addGreenLight(c.a, c.b);
        break;
      case red:
        run().addRedLight(c.a, c.b);
        break;
    }
    EXPECT_EQ(texel(129, 129), c.centre) << "case " << (&c - cases);
    EXPECT_EQ(texel(0, 129), c.before) << "case " << (&c - cases);  // the ring
  }
}

TEST_P(LightTexture, SlopesDisplaceTheSample) {
  // Texel (i, j), light (x, y): U = x + j - 1 + slopeX, V = y + i - 1 + slopeY.
  struct Case {
    int i, j, slopeX, slopeY;
    std::int32_t x, y;
  } const cases[] = {
      {129, 126, 3, 0, 0, 0},        // three columns left, slope 3 brings U back to 128
      {133, 129, 0, -4, 0, 0},       // four rows down, slope -4
      {1, 1, 127, 127, 1, 1},        // U = V = 128 from the corner
      {254, 254, -128, -128, 3, 3},  // U = V = 128 from the far corner
      {20, 240, -100, 110, -11, -1},
  };
  for (const Case& c : cases) {
    const int t = c.i * mapSize + c.j;
    slopeX[t] = static_cast<std::int16_t>(c.slopeX);
    slopeY[t] = static_cast<std::int16_t>(c.slopeY);
    run().setBlueLight(c.x, c.y);
    EXPECT_EQ(texel(c.i, c.j), 0x001F) << c.i << "," << c.j;  // L = 255
    slopeX[t] = slopeY[t] = 0;
  }
}

TEST_P(LightTexture, ExtremeSlopesBringFarLightsBack) {
  // With every slope s, a light at (-s, -s) samples entry (i - 1, j - 1) at
  // texel (i, j), as a light at (0, 0) does on a flat map.
  for (const int s : {-32768, -32600, -32512, -20000, -129, 128, 20000, 32513, 32767}) {
    std::fill(slopesX.begin(), slopesX.end(), static_cast<std::int16_t>(s));
    std::fill(slopesY.begin(), slopesY.end(), static_cast<std::int16_t>(s));
    run().setBlueLight(-s, -s);
    for (int i = 1; i <= 254; ++i) {
      for (int j = 1; j <= 254; ++j) {
        ASSERT_EQ(texel(i, j), lightMap[(i - 1) * mapSize + (j - 1)] >> 3)
            << s << " at " << i << "," << j;
      }
    }
  }
}

TEST_P(LightTexture, SamplesExactlyTheEntriesInside) {
  // A light map of all 255 makes every sampled texel visible. Only the scalar
  // path reads the map; the vector paths compute its cone, which is 0 wherever
  // U or V is 0 or beyond 255, so no other map reaches them: they are held to
  // the reference on the cone below.
  if (GetParam() != SimdPath::scalar) GTEST_SKIP() << "computes the cone";
  std::fill_n(lightMap, mapEntries, std::uint8_t{255});
  struct Case {
    std::int32_t x, y;
    int firstColumn, lastColumn, firstRow, lastRow;  // sampled texels; first > last: none
  } const cases[] = {
      {0, 0, 1, 254, 1, 254},      {255, 0, 1, 1, 1, 254},        {256, 0, 1, 0, 1, 0},
      {-253, 0, 254, 254, 1, 254}, {-254, 0, 1, 0, 1, 0},         {0, -253, 1, 254, 254, 254},
      {0, 255, 1, 254, 1, 1},      {100, -100, 1, 156, 101, 254}, {300, 0, 1, 0, 1, 0},
      {0, -400, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    std::fill(texture.begin(), texture.end(), RGB565{0});
    run().addRedLight(c.x, c.y);
    for (int i = 0; i < mapSize; ++i) {
      for (int j = 0; j < mapSize; ++j) {
        const bool sampled =
            j >= c.firstColumn && j <= c.lastColumn && i >= c.firstRow && i <= c.lastRow;
        ASSERT_EQ(texel(i, j), sampled ? 0xF800 : 0)
            << c.x << "," << c.y << " at " << i << "," << j;
      }
    }
  }
}

TEST_P(LightTexture, LightsOffTheTextureAreNeverSampled) {
  const std::int32_t positions[][2] = {
      {300, 0},       {0, -400},      {INT32_MIN, 0},         {0, INT32_MIN},
      {INT32_MAX, 0}, {0, INT32_MAX}, {INT32_MIN, INT32_MAX}, {1000000, 1000000},
      {-1000000, 5},
  };
  std::fill_n(lightMap, mapEntries, std::uint8_t{255});
  std::mt19937 random(7);
  std::vector<RGB565> before(mapEntries);
  for (auto& t : before) t = static_cast<RGB565>(random());
  for (const auto& p : positions) {
    std::copy(before.begin(), before.end(), texture.begin());
    run().addRedLight(p[0], p[1]);
    run().addGreenLight(p[0], p[1]);
    EXPECT_EQ(texture, before) << p[0] << "," << p[1];
    run().composeLightTexture3(p[0], p[1], p[0], p[1], p[0], p[1]);
    run().composeLightTexture2(p[0], p[1], p[0], p[1]);
    for (int i = 0; i < mapSize; ++i) {
      for (int j = 0; j < mapSize; ++j) {
        const RGB565 expected = isRing(i, j) ? before[i * mapSize + j] : 0;
        ASSERT_EQ(texel(i, j), expected) << p[0] << "," << p[1] << " at " << i << "," << j;
      }
    }
  }
}

// Every path against the scalar reference on random slopes and lights, on the
// light map buildLightMap made, which the vector paths compute. The kinds cover
// lights partly off the texture, lights anywhere in int32, and slopes over the
// whole int16 range (beyond what derived slopes reach, but the composers stay
// exact there too), with lights near enough for 16-bit sampling sums and lights
// that need wider ones.
TEST_F(LightTextureSimd, AgreesWithTheScalarReference) {
  struct Kind {
    int slopeLow, slopeHigh;
    std::int32_t low, high;  // the light coordinates
    std::int32_t farX;       // if not 0: the second light's x
  } const kinds[] = {
      {-128, 127, -420, 420, 0},
      {-128, 127, INT32_MIN, INT32_MAX, 0},
      {-128, 127, -420, 420, 40000},  // one light far off, the others sampled
      {-32768, 32767, -400, 400, 0},
      {-32768, -32400, 32300, 32512, 0},  // the largest 16-bit sums
      {-32768, -32400, 32513, 33023, 0},  // far lights brought back by extreme slopes
      {32400, 32767, -33020, -32513, 0},
      // Samples at U = V = -32640 and around, whose distances from the centre
      // would square past int32 unless the 16-bit lanes saturate them.
      {-32700, -32600, 0, 0, 0},
  };
  forEachVectorPath(effectsKernels, [&](SimdPath path, const EffectsKernels& kernels,
                                        const EffectsKernels& reference) {
    std::mt19937 random(20240611u + static_cast<unsigned>(path));
    std::vector<RGB565> before(mapEntries), expected;

    for (const Kind& kind : kinds) {
      std::uniform_int_distribution<int> slope(kind.slopeLow, kind.slopeHigh);
      std::uniform_int_distribution<std::int32_t> position(kind.low, kind.high);
      for (int round = 0; round < 3; ++round) {
        for (int t = 0; t < mapEntries; ++t) {
          slopeX[t] = static_cast<std::int16_t>(slope(random));
          slopeY[t] = static_cast<std::int16_t>(slope(random));
          before[t] = static_cast<RGB565>(random());
        }
        std::int32_t p[6];
        for (auto& c : p) c = position(random);
        if (kind.farX != 0) p[2] = kind.farX;

        for (int op = 0; op < 5; ++op) {
          const auto compose = [&](const EffectsKernels& with) {
            std::copy(before.begin(), before.end(), texture.begin());
            switch (op) {
              case 0:
                with.composeLightTexture3(p[0], p[1], p[2], p[3], p[4], p[5]);
                break;
              case 1:
                with.composeLightTexture2(p[0], p[1], p[2], p[3]);
                break;
              case 2:
                with.setBlueLight(p[0], p[1]);
                break;
              case 3:
                with.addGreenLight(p[0], p[1]);
                break;
              case 4:
                with.addRedLight(p[0], p[1]);
                break;
            }
          };
          compose(reference);
          expected = texture;
          compose(kernels);
          for (int t = 0; t < mapEntries; ++t) {
            ASSERT_EQ(texture[t], expected[t]) << "kind " << (&kind - kinds) << " round " << round
                                               << " op " << op << " texel " << t;
            if (isRing(t / mapSize, t % mapSize)) {
              ASSERT_EQ(texture[t], before[t]) << t;
            }
          }
        }
      }
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Simd, LightTexture, everySimdPath, simdPathTestName);

}  // namespace
