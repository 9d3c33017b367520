// A libpng reader for tests.
#include "support/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {
// No object with a destructor lives in this frame, so libpng's longjmp is safe.
bool decode(std::FILE* file, PngImage& image, std::vector<png_byte>& row) {
  // With no error handlers given, libpng uses its own, which report an error by jumping to the
  // setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // After a libpng error, control comes back here with a non-zero result, and the read structures
  // are freed before failing. The image and row buffers belong to the caller, so the jump leaves
  // them intact.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // These four conversions bring palette, grey, 16-bit and alpha images to three bytes a pixel,
  // which the loop below relies on.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Without this update, the row size asked for below would be that of the unconverted image.
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  // Without a pHYs chunk the call returns 0 and x and y keep their zeros.
  image.hasPhys = png_get_pHYs(png, info, &x, &y, &unit) != 0;
  image.physX = x;
  image.physY = y;
  row.resize(png_get_rowbytes(png, info));
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  for (int r = 0; r < image.height; ++r) {
    png_read_row(png, row.data(), nullptr);
    for (int c = 0; c < image.width; ++c) {
      image.pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(row[3 * c]) << 16 |
                                                  static_cast<std::uint32_t>(row[3 * c + 1]) << 8 |
                                                  row[3 * c + 2];
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

std::optional<PngImage> readPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  PngImage image;
  std::vector<png_byte> row;
  const bool ok = decode(file, image, row);
  // The file is closed on success and failure alike, before the result is looked at.
  std::fclose(file);
  if (!ok) return std::nullopt;
  return image;
}
