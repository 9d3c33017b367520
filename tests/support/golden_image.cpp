// PNG files for golden-image tests, through libpng's simplified API.
#include "support/golden_image.h"

#include <png.h>

#include <cstring>

// Turns RGB565 frames into packed 8-bit RGB, moves such images to and from PNG files, and marks
// where two of them differ. The conversion gives a frame the same layout a PNG is read into, so
// both can be passed to the comparison.
RgbImage rgbFromRgb565(const std::uint16_t* pixels, int width, int height) {
  RgbImage image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  for (int i = 0; i < width * height; ++i) {
    const unsigned p = pixels[i];
    const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    // The top bits refill the low ones, so 0 stays 0, 31 becomes 255 and 16 becomes 128 + 4 = 132.
    image.rgb[3 * i + 0] = std::uint8_t((r << 3) | (r >> 2));
    image.rgb[3 * i + 1] = std::uint8_t((g << 2) | (g >> 4));
    image.rgb[3 * i + 2] = std::uint8_t((b << 3) | (b >> 2));
  }
  return image;
}

bool writeRgbPng(const std::filesystem::path& path, const RgbImage& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}

std::optional<RgbImage> readRgbPng(const std::filesystem::path& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // The format is set between the two read steps: PNG_IMAGE_SIZE depends on it, and the second
  // step converts to it.
  png.format = PNG_FORMAT_RGB;
  RgbImage image{int(png.width), int(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

RgbImage diffImage(const RgbImage& expected, const RgbImage& actual) {
  RgbImage diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgb.size(), 0)};
  // With differing byte counts every pixel is marked, and expected is not indexed.
  const bool sameSize = expected.rgb.size() == actual.rgb.size();
  for (std::size_t i = 0; i + 2 < actual.rgb.size(); i += 3) {
    const bool same = sameSize && std::memcmp(&expected.rgb[i], &actual.rgb[i], 3) == 0;
    // Starting at 128 keeps a differing black pixel visible; a red value of 200 gives 228.
    if (!same) diff.rgb[i] = std::uint8_t(128 + actual.rgb[i] / 2);
  }
  return diff;
}
