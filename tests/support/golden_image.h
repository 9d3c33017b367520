// Golden images: RGB565 frames to and from 8-bit RGB PNG files, and diff images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};

// Expands RGB565 to 8-bit channels by bit replication.
RgbImage rgbFromRgb565(const std::uint16_t* pixels, int width, int height);
// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool writeRgbPng(const std::filesystem::path& path, const RgbImage& image);
// Reads an 8-bit RGB PNG; nothing when the file is missing or not such a PNG.
std::optional<RgbImage> readRgbPng(const std::filesystem::path& path);
// Black where the images agree, the actual pixel in red where they differ.
RgbImage diffImage(const RgbImage& expected, const RgbImage& actual);
