// The BackBuffer: the 320x200 RGB565 page that the current frame is drawn into.
#pragma once

#include <cstdint>

using RGB565 = std::uint16_t;

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int screenPixels = screenWidth * screenHeight;

// Pixel (x, y) is element y * 320 + x. The frame loop points it at the
// PageRing's drawPage; the rasterizer and the flares draw through it.
extern RGB565* backBuffer;
