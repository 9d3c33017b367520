// Allocation and restoring of the effects' globals around each test.
#include "support/effects_fixture.h"

#include <algorithm>

#include "effects/blend_tables.h"
#include "effects/flare.h"
#include "effects/light_texture.h"

// Each test gets its own maps, texture, sprite and page: the effects' global pointers are saved,
// aimed at vectors the fixture owns, and put back afterwards. The light map is an array rather
// than a pointer, so its contents are copied out and back instead. A test draws through the
// globals, then inspects the result with the helpers.
void EffectsFixture::SetUp() {
  savedTexture = lightTexture;
  savedWorking = workingHeightMap;
  savedBase = baseHeightMap;
  for (int f = 0; f < 3; ++f) savedFrames[f] = bumpFrames[f];
  savedSlopeX = slopeX;
  savedSlopeY = slopeY;
  savedSprite = flareSprite;
  savedBackBuffer = backBuffer;
  savedFrameIndex = bumpFrameIndex;
  savedLightMap.assign(lightMap, lightMap + mapEntries);

  // Zero-initialised, as start-up allocates them.
  texture.assign(mapEntries, 0);
  working.assign(mapEntries, 0);
  base.assign(mapEntries, 0);
  for (auto& frame : frames) frame.assign(mapEntries, 0);
  slopesX.assign(mapEntries, 0);
  slopesY.assign(mapEntries, 0);
  sprite.assign(flareEntries, 0);
  // One block holds guard, page, guard, so a write up to 80 rows outside the page lands in a
  // guard.
  pageWithGuards.assign(guardPixels + screenPixels + guardPixels, guardValue);
  std::fill_n(pageWithGuards.begin() + guardPixels, screenPixels, RGB565{0});

  // The globals borrow the vectors' storage, so a test must not resize these vectors while the
  // effects use them.
  lightTexture = texture.data();
  workingHeightMap = working.data();
  baseHeightMap = base.data();
  for (int f = 0; f < 3; ++f) bumpFrames[f] = frames[f].data();
  slopeX = slopesX.data();
  slopeY = slopesY.data();
  flareSprite = sprite.data();
  backBuffer = pageWithGuards.data() + guardPixels;
  bumpFrameIndex = 0;
  std::fill_n(lightMap, mapEntries, std::uint8_t{0});  // static storage starts all zero
  buildLightMap();
}

void EffectsFixture::TearDown() {
  lightTexture = savedTexture;
  workingHeightMap = savedWorking;
  baseHeightMap = savedBase;
  for (int f = 0; f < 3; ++f) bumpFrames[f] = savedFrames[f];
  slopeX = savedSlopeX;
  slopeY = savedSlopeY;
  flareSprite = savedSprite;
  backBuffer = savedBackBuffer;
  bumpFrameIndex = savedFrameIndex;
  std::copy(savedLightMap.begin(), savedLightMap.end(), lightMap);
}

RGB565 EffectsFixture::texel(int row, int column) { return lightTexture[row * mapSize + column]; }

// The fill has to come first: workingHeightMap points into working, and the slopes are derived
// from it.
void EffectsFixture::flatten(std::uint8_t height) {
  std::fill(base.begin(), base.end(), height);
  std::fill(working.begin(), working.end(), height);
  deriveSlopeMaps(workingHeightMap);
}

bool EffectsFixture::guardsIntact() const {
  const auto isGuard = [](RGB565 pixel) { return pixel == guardValue; };
  return std::all_of(pageWithGuards.begin(), pageWithGuards.begin() + guardPixels, isGuard) &&
         std::all_of(pageWithGuards.end() - guardPixels, pageWithGuards.end(), isGuard);
}

void ensureBlendTables() {
  // A function-local static is initialised on the first call only, so later calls build nothing.
  static const bool built = [] {
    buildBlendTables();
    return true;
  }();
  (void)built;
}
