// PNG encoding: the capture's own fast writer, or libpng for the higher zlib levels.
#include "devices/capture/native/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/file_writes.h"
#include "devices/capture/native/run_length_deflate.h"

namespace {
struct ErrorText {
  char text[256] = "libpng failed";
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void appendBytes(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}

void flushNothing(png_structp) {}

void putWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A chunk: its length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t size) {
  putWord(out, static_cast<std::uint32_t>(size));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  putWord(out, static_cast<std::uint32_t>(
                   crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

// Every row as PNG's filter "sub" of 8-bit RGB: each byte less the same channel of the
// pixel before (a run of equal pixels becomes zeros, which the run coder takes in long
// runs). Measured on the shipped path against "up", the same speed and 4 % smaller.
void filterRows(const Picture& picture, std::vector<std::uint8_t>& filtered) {
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(picture.width);
  filtered.resize(rowBytes * static_cast<std::size_t>(picture.height));
  const std::uint32_t* pixel = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* row = filtered.data() + rowBytes * static_cast<std::size_t>(y);
    row[0] = 1;
    std::uint32_t before = 0;  // left of the first pixel counts as 0
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t now = pixel[x];
      row[1 + 3 * x] = static_cast<std::uint8_t>((now >> 16) - (before >> 16));
      row[2 + 3 * x] = static_cast<std::uint8_t>((now >> 8) - (before >> 8));
      row[3 + 3 * x] = static_cast<std::uint8_t>(now - before);
      before = now;
    }
    pixel += picture.width;
  }
}

// The fast writer: filtered rows, one IDAT chunk of deflateRuns.
void encodeRuns(const Picture& picture, const PngOptions& options, std::vector<std::uint8_t>& out) {
  static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(signature, signature + 8);
  std::uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(picture.width) >> (24 - 8 * i));
    header[4 + i] =
        static_cast<std::uint8_t>(static_cast<std::uint32_t>(picture.height) >> (24 - 8 * i));
  }
  header[8] = 8;  // bits a channel
  header[9] = 2;  // RGB; compression, filter method and interlace are all 0
  putChunk(out, "IHDR", header, sizeof header);
  if (options.pixelAspect) {
    unsigned x = 1, y = 1;
    pixelsPerUnitAt4To3(picture.width, picture.height, x, y);
    std::uint8_t phys[9] = {};
    for (int i = 0; i < 4; ++i) {
      phys[i] = static_cast<std::uint8_t>(x >> (24 - 8 * i));
      phys[4 + i] = static_cast<std::uint8_t>(y >> (24 - 8 * i));
    }
    putChunk(out, "pHYs", phys, sizeof phys);  // unit 0: an aspect ratio only
  }
  thread_local std::vector<std::uint8_t> filtered, compressed;
  filterRows(picture, filtered);
  compressed.clear();
  deflateRuns(filtered.data(), filtered.size(), compressed);
  putChunk(out, "IDAT", compressed.data(), compressed.size());
  putChunk(out, "IEND", nullptr, 0);
}

// No object with a destructor lives in this frame, so the longjmp of an error is safe.
bool encode(std::vector<std::uint8_t>& out, const Picture& picture, const PngOptions& options,
            std::uint8_t* row, ErrorText& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_compression_level(png, options.compressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  if (options.pixelAspect) {
    unsigned x = 1, y = 1;
    pixelsPerUnitAt4To3(picture.width, picture.height, x, y);
    png_set_pHYs(png, info, x, y, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  const std::uint32_t* pixel = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x, ++pixel) {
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

bool encodePng(const Picture& picture, const PngOptions& options, std::vector<std::uint8_t>& out,
               std::string& why) {
  if (options.compressionLevel <= 1) {
    encodeRuns(picture, options, out);
    return true;
  }
  out.clear();
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  ErrorText error;
  if (encode(out, picture, options, row.data(), error)) return true;
  why = error.text;
  return false;
}

bool writeAllBytes(int fd, const std::vector<std::uint8_t>& bytes, std::string& why) {
  if (writeAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size())) return true;
  why = std::strerror(errno);
  return false;
}

void pixelsPerUnitAt4To3(int width, int height, unsigned& x, unsigned& y) {
  const unsigned wide = 3u * static_cast<unsigned>(width),
                 tall = 4u * static_cast<unsigned>(height);
  const unsigned common = std::gcd(wide, tall);
  x = wide / common;
  y = tall / common;
}
