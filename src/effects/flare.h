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
