// The graphics modes the emulated adapter offers.
#pragma once

#include <cstdint>
#include <span>

enum class PixelFormat { indexed8, rgb565, bgr24 };

struct VideoMode {
  std::uint16_t number;  // VBE mode number
  int width;
  int height;
  int bitsPerPixel;
  PixelFormat format;

  // Scan lines follow one another without a gap.
  std::uint32_t bytesPerScanLine() const {
    return static_cast<std::uint32_t>(width * bitsPerPixel / 8);
  }
  std::uint32_t pageBytes() const {
    return bytesPerScanLine() * static_cast<std::uint32_t>(height);
  }
};

// The modes offered: the four of every run, and at a resolution scale of 2, 4 or 8 the
// 16-bit mode of that size (resolutionModeNumber) after them.
std::span<const VideoMode> videoModes(int resolutionScale = 1);
// The mode with this number (bits 0..8 of a mode request) among those offered, or null.
const VideoMode* findVideoMode(std::uint16_t number, int resolutionScale = 1);
