// A fixture that gives the lighting effects their global maps, texture, sprite and a guarded page.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/bump_maps.h"
#include "state/back_buffer.h"

// Builds the BlendTables once for the whole test binary (they are never changed after).
void ensureBlendTables();

class EffectsFixture : public ::testing::Test {
 protected:
  // Rows of sentinel pixels above and below the page: a stray write lands there.
  static constexpr int guardPixels = screenWidth * 80;
  static constexpr RGB565 guardValue = 0x5A5A;

  void SetUp() override;
  void TearDown() override;

  // Texel (row, column) of the LightTexture.
  static RGB565 texel(int row, int column);
  // Every entry of baseHeightMap and workingHeightMap set to the height: slopes 0.
  void flatten(std::uint8_t height);
  // Whether every guard pixel around the page still holds guardValue.
  bool guardsIntact() const;

  std::vector<RGB565> texture;
  std::vector<std::uint8_t> working, base, frames[3];
  std::vector<std::int16_t> slopesX, slopesY;
  std::vector<std::uint8_t> sprite;
  std::vector<RGB565> pageWithGuards;

 private:
  RGB565* savedTexture = nullptr;
  std::uint8_t* savedWorking = nullptr;
  std::uint8_t* savedBase = nullptr;
  std::uint8_t* savedFrames[3] = {};
  std::int16_t* savedSlopeX = nullptr;
  std::int16_t* savedSlopeY = nullptr;
  std::uint8_t* savedSprite = nullptr;
  RGB565* savedBackBuffer = nullptr;
  int savedFrameIndex = 0;
  std::vector<std::uint8_t> savedLightMap;
};
