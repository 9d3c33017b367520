// PNG encoding of captured frames: the capture's run coder against the zlib settings
// it replaced and the ones it was chosen over, on the committed golden frames.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/capture/native/png_file.h"

namespace {
// The golden frames as the capture receives them: 0x00RRGGBB pixels.
const std::vector<Picture>& goldenFrames() {
  // The lambda runs once, on the first call, and every later benchmark shares the decoded
  // pictures. runEncoder calls this before its loop, so decoding stays out of the timings.
  static const std::vector<Picture> frames = [] {
    std::vector<Picture> pictures;
    for (const char* name : {"play-00000", "play-00276", "play-00900", "record-00000"}) {
      const std::string path = std::string(QUORVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
      png_image image;
      // libpng's simplified reader needs the struct zeroed, its opaque pointer above all, with the
      // version set before the read begins.
      std::memset(&image, 0, sizeof image);
      image.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::fprintf(stderr, "capture_bench: cannot read %s\n", path.c_str());
        std::exit(1);
      }
      // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it:
      // three bytes a pixel, so 320x200 needs 192,000.
      image.format = PNG_FORMAT_RGB;
      std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
      png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
      Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
      // Row stride 0 left the rows packed without padding, so one walk in steps of three crosses
      // row ends. Bytes 12 34 56 (hex) become 0x00123456.
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        picture.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                                 rgb[i + 2]);
      pictures.push_back(std::move(picture));
    }
    return pictures;
  }();
  return frames;
}

// libpng calls this repeatedly with pieces of the file; the io pointer is the vector given to
// png_set_write_fn.
void append(png_structp png, png_bytep bytes, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + count);
}
// A null flush callback would make libpng fall back to its stdio flush, which treats the io
// pointer as a FILE.
void noFlush(png_structp) {}

// libpng at zlib level 1 with a strategy and row filters, as the capture could set it.
void encodeWithLibpng(const Picture& picture, int strategy, int filters,
                      std::vector<std::uint8_t>& out) {
  // Clearing keeps the capacity, so after the first pass the buffer seldom has to grow inside the
  // timed loop.
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, noFlush);
  png_set_compression_level(png, 1);
  // Setting a strategy explicitly keeps libpng from picking one itself according to the filters.
  png_set_compression_strategy(png, strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Pixels are stored row by row; the casts keep the low eight bits, so 0x00123456 >> 8 gives
      // 0x34.
      const std::uint32_t pixel = picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
      row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(pixel >> 16);
      row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>(pixel >> 8);
      row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>(pixel);
    }
    png_write_row(png, row.data());
  }
  // Flushes the rest of the compressed data and writes the end chunk, so the size of out is final
  // only after this.
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

// Encodes every golden frame per iteration; reports the bytes a frame.
template <typename Encode>
void runEncoder(benchmark::State& state, Encode encode) {
  const std::vector<Picture>& frames = goldenFrames();
  std::vector<std::uint8_t> out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Restarted each iteration so the counter reports one pass over the frames, not a total that
    // grows with the iteration count.
    bytes = 0;
    for (const Picture& frame : frames) {
      // The buffer is shared between frames, so encode must leave only this frame's bytes in it
      // for the sum to hold.
      encode(frame, out);
      bytes += out.size();
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["bytes_a_frame"] = static_cast<double>(bytes) / static_cast<double>(frames.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(frames.size()));
}

void BM_RunCoder(benchmark::State& state) {
  runEncoder(state, [](const Picture& frame, std::vector<std::uint8_t>& out) {
    std::string why;
    encodePng(frame, PngOptions{1, true}, out, why);
  });
}
BENCHMARK(BM_RunCoder)->Name("capture/png/runCoder");

void BM_Libpng(benchmark::State& state, int strategy, int filters) {
  // Capturing by reference is enough because runEncoder finishes with the lambda before the
  // parameters go out of scope.
  runEncoder(state, [&](const Picture& frame, std::vector<std::uint8_t>& out) {
    encodeWithLibpng(frame, strategy, filters, out);
  });
}
// The setting the run coder replaced, then the zlib settings measured against it.
BENCHMARK_CAPTURE(BM_Libpng, level1Sub, Z_DEFAULT_STRATEGY, PNG_FILTER_SUB)
    ->Name("capture/png/zlibLevel1Sub");
// Z_RLE matches only at distance one, that is, runs of one byte. The Sub filter turns flat colour
// into zeros, which form such runs.
BENCHMARK_CAPTURE(BM_Libpng, rleSub, Z_RLE, PNG_FILTER_SUB)->Name("capture/png/zlibRleSub");
BENCHMARK_CAPTURE(BM_Libpng, rleUp, Z_RLE, PNG_FILTER_UP)->Name("capture/png/zlibRleUp");
BENCHMARK_CAPTURE(BM_Libpng, rlePaeth, Z_RLE, PNG_FILTER_PAETH)->Name("capture/png/zlibRlePaeth");
// With all filters allowed, libpng picks one for each row by trying them, which adds work per row.
BENCHMARK_CAPTURE(BM_Libpng, rleAdaptive, Z_RLE, PNG_ALL_FILTERS)
    ->Name("capture/png/zlibRleAllFilters");

// The screenshot's setting, zlib level 6.
void BM_Screenshot(benchmark::State& state) {
  // Takes the same path as the run coder benchmark with 6 in place of 1, so the two results
  // compare directly.
  runEncoder(state, [](const Picture& frame, std::vector<std::uint8_t>& out) {
    std::string why;
    encodePng(frame, PngOptions{6, true}, out, why);
  });
}
BENCHMARK(BM_Screenshot)->Name("capture/png/screenshotLevel6");
}  // namespace
