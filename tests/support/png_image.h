// Reading PNG files back in tests: 8-bit RGB pixels and the pHYs chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row
  bool hasPhys = false;
  unsigned physX = 0, physY = 0;  // pixels per unit
};

// The image in path, converted to 8-bit RGB; nothing when it does not decode.
std::optional<PngImage> readPng(const std::string& path);
