// The FlareSprite and drawFlare, blended over the BackBuffer through a BlendTable.
#pragma once

#include <cstdint>

#include "state/back_buffer.h"
#include "state/screen_size.h"

constexpr int flareSize = 64;
constexpr int flareEntries = flareSize * flareSize;

extern std::uint8_t* flareSprite;  // the FlareSprite: 64x64 intensities

// Blends the sprite with its top-left corner at screen (x, y), clipped to the page of the
// run's ScreenSize; at scale n each sprite intensity covers n x n pixels.
void drawFlare(std::int32_t x, std::int32_t y, const RGB565* table);
// The same, only the page rows [firstRow, endRow) of it.
void drawFlareRows(std::int32_t x, std::int32_t y, const RGB565* table, int firstRow, int endRow);

// One flare of a frame: where drawFlare puts it and the table it blends through.
struct FlareDraw {
  std::int32_t x, y;
  const RGB565* table;
};
// drawFlare for each in order. Above 320x200 on several threads (rowBandCount): each
// takes a band of rows and blends its rows of every flare in the same order, so each
// pixel comes out as it would one flare after another.
void drawFlares(const FlareDraw* flares, int count);
