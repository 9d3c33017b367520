// PNG encoding: one writer of the chunks, its image data coded by the capture's own run coder
// or by zlib at the higher levels.
#include "devices/capture/native/png_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "base/file_writes.h"
#include "devices/capture/native/run_length_deflate.h"

namespace {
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

// zlib's stream of the filtered rows at level (2 to 9), with the strategy meant for filtered
// image data; false with the reason when zlib fails.
bool deflateRows(const std::vector<std::uint8_t>& filtered, int level,
                 std::vector<std::uint8_t>& compressed, std::string& why) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK) {
    why = "zlib cannot start its coder";
    return false;
  }
  compressed.resize(deflateBound(&stream, static_cast<uLong>(filtered.size())));
  stream.next_in = const_cast<Bytef*>(filtered.data());
  stream.avail_in = static_cast<uInt>(filtered.size());
  stream.next_out = compressed.data();
  stream.avail_out = static_cast<uInt>(compressed.size());
  const int result = deflate(&stream, Z_FINISH);
  compressed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    why = "zlib could not code the picture";
    return false;
  }
  return true;
}
}  // namespace

bool encodePng(const Picture& picture, const PngOptions& options, std::vector<std::uint8_t>& out,
               std::string& why) {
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
  if (options.compressionLevel <= 1) {
    compressed.clear();
    deflateRuns(filtered.data(), filtered.size(), compressed);
  } else if (!deflateRows(filtered, options.compressionLevel, compressed, why)) {
    return false;
  }
  putChunk(out, "IDAT", compressed.data(), compressed.size());
  putChunk(out, "IEND", nullptr, 0);
  return true;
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
