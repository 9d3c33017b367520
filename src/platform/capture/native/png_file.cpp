// PNG encoding through libpng, one row at a time.
#include "platform/capture/native/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {
struct ErrorText {
  char text[256] = "libpng failed";
};

// libpng must not get control back from its error handler, so this one leaves by a jump to the
// setjmp in encode. The message is copied first, cut to 255 characters, into the ErrorText that
// encode registered.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings to standard error.
void onWarning(png_structp, png_const_charp) {}

// No object with a destructor lives in this frame, so the longjmp of an error is safe.
bool encode(std::FILE* file, const Picture& picture, const PngOptions& options, std::uint8_t* row,
            ErrorText& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Has to come before the first call that can fail in the new structures: each later libpng error
  // returns here with a nonzero value. png and info are not changed after it, so both still hold
  // their values for the cleanup.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, options.compressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (options.pixelAspect) {
    unsigned x = 1, y = 1;
    pixelsPerUnitAt4To3(picture.width, picture.height, x, y);
    // With the unit unknown only the ratio x:y counts. The chunk must be set before png_write_info
    // writes the header chunks.
    png_set_pHYs(png, info, x, y, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  const std::uint32_t* pixel = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x, ++pixel) {
      // A pixel holds red in bits 16-23, green in 8-15 and blue in 0-7: 0x102030 becomes the bytes
      // 10, 20, 30 hex.
      row[3 * x] = static_cast<std::uint8_t>(*pixel >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(*pixel >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(*pixel);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool writePng(std::FILE* file, const Picture& picture, const PngOptions& options,
              std::string& why) {
  // Owned here rather than in encode, so the row is released normally after an error's jump too.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  ErrorText error;
  if (encode(file, picture, options, row.data(), error)) return true;
  why = error.text;
  return false;
}

void pixelsPerUnitAt4To3(int width, int height, unsigned& x, unsigned& y) {
  // For 640x480 both products are 1920, giving 1:1.
  const unsigned wide = 3u * static_cast<unsigned>(width),
                 tall = 4u * static_cast<unsigned>(height);
  const unsigned common = std::gcd(wide, tall);
  x = wide / common;
  y = tall / common;
}
