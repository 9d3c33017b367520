// What the adapter sends to the screen: the page at the display start, as 8-bit RGB.
#pragma once

#include <cstdint>
#include <span>

#include "devices/picture.h"
#include "machine/adapter/vga_dac.h"
#include "machine/adapter/video_modes.h"

// An RGB565 pixel as 0x00RRGGBB, each field's bits repeated into the low bits
// (31 -> 255, 63 -> 255), so black stays black and full stays full.
constexpr std::uint32_t expandRgb565(std::uint16_t p) {
  const std::uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// A 6-bit colour register value as an 8-bit intensity.
constexpr std::uint32_t expandDac(std::uint8_t v) {
  return static_cast<std::uint32_t>(v << 2 | v >> 4);
}

// Fills picture with the mode's page that starts startOffset bytes into display memory;
// the caller keeps the page inside memory.
void scanOut(const VideoMode& mode, std::span<const std::uint16_t> memory,
             std::uint32_t startOffset, const VgaDac& dac, Picture& picture);
