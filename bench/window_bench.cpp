// Window presentation speed: the sharp scaler at the window sizes a CPU renderer fills.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devices/screens/native/sharp_scaler.h"

namespace {
// A 320x200 picture with every pixel different from its neighbours, so no row or
// column is a copy of the next.
Picture testPicture() {
  Picture p{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      p.pixels[static_cast<std::size_t>(y * 320 + x)] =
          static_cast<std::uint32_t>((x * 0x010203 + y * 0x030201) & 0xFFFFFF);
  }
  return p;
}

// One picture scaled into a window-sized buffer, as each new picture is on the CPU path.
void sharpScale(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const Picture picture = testPicture();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height));
  SharpScaler scaler;
  for (auto _ : state) {
    scaler.scale(picture, width, height, out.data(), width);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(sharpScale)
    ->Name("window/sharpScale")
    ->Args({960, 720})
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Args({1280, 960})
    ->Args({1440, 1080})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
