// The resolution scale QUORVANE_RESOLUTION picks (1x, 2x, 4x, 8x of 320x200), and its mode.
#pragma once

#include <cstdint>

constexpr int baseScreenWidth = 320;
constexpr int baseScreenHeight = 200;
constexpr int maxResolutionScale = 8;

// 1 for no value, "" or "1x"; 2, 4 or 8 for "2x", "4x", "8x"; 0 for any other text.
int parseResolutionScale(const char* setting);
// 1 for no value or ""; n for "1" to "8"; 0 for any other text (QUORVANE_THREADS).
int parseDrawThreads(const char* setting);
// The VBE mode of the 16-bit page at that scale: 10Eh at 1x, 171h, 172h, 173h above it.
constexpr std::uint16_t resolutionModeNumber(int scale) {
  return scale == 2 ? 0x171 : scale == 4 ? 0x172 : scale == 8 ? 0x173 : 0x10E;
}
