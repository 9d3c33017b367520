// Lighting effects speed: composers per SIMD path, flares, blend tables, bump step, against memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/simd_path.h"
#include "effects/blend_tables.h"
#include "effects/bump_maps.h"
#include "effects/flare.h"
#include "effects/light_texture.h"
#include "effects/simd_kernels.h"
#include "state/back_buffer.h"

namespace {

constexpr int interiorTexels = 254 * 254;

// Reads a whole data file of exactly the size given; false if it is missing or short.
bool readData(const std::string& path, void* into, std::size_t size) {
  std::ifstream file(path, std::ios::binary);
  file.read(static_cast<char*>(into), static_cast<std::streamsize>(size));
  return file.gcount() == static_cast<std::streamsize>(size);
}

// Where the shipped data files are: QUORVANE_DATA_DIR, else data/ of the source tree.
std::string dataFolder() {
  const char* folder = std::getenv("QUORVANE_DATA_DIR");
  return folder != nullptr ? folder : QUORVANE_SOURCE_DIR "/data";
}

// The effects' globals over the shipped height maps and flare when they are
// there, else over synthetic ones: a rolling relief with a little grain (slopes
// mostly within +-16) and a radial sprite. The page shows the lit texture, as a
// frame shows the face. Built once for the whole binary.
struct Scene {
  std::vector<RGB565> texture = std::vector<RGB565>(mapEntries);
  std::vector<std::uint8_t> working = std::vector<std::uint8_t>(mapEntries);
  std::vector<std::uint8_t> base = std::vector<std::uint8_t>(mapEntries);
  std::vector<std::uint8_t> frames[3];
  std::vector<std::int16_t> slopesX = std::vector<std::int16_t>(mapEntries);
  std::vector<std::int16_t> slopesY = std::vector<std::int16_t>(mapEntries);
  std::vector<std::uint8_t> sprite = std::vector<std::uint8_t>(flareEntries);
  std::vector<RGB565> page = std::vector<RGB565>(screenPixels);

  Scene() {
    for (auto& frame : frames) frame.resize(mapEntries);
    const std::string folder = dataFolder();
    bool shipped = readData(folder + "/bumpmap.raw", base.data(), mapEntries) &&
                   readData(folder + "/flare.raw", sprite.data(), flareEntries);
    for (int f = 0; f < 3; ++f) {
      const std::string name = folder + "/bump" + std::to_string(f + 1) + ".raw";
      shipped = shipped && readData(name, frames[f].data(), mapEntries);
    }
    if (!shipped) synthesize();
    benchmark::AddCustomContext("effects_data", shipped ? folder : "synthetic");

    lightTexture = texture.data();
    workingHeightMap = working.data();
    baseHeightMap = base.data();
    for (int f = 0; f < 3; ++f) bumpFrames[f] = frames[f].data();
    slopeX = slopesX.data();
    slopeY = slopesY.data();
    flareSprite = sprite.data();
    backBuffer = page.data();
    buildLightMap();
    buildStartupSlopeMaps();
    advanceBumpFrame();
    buildBlendTables();
    composeLightTexture3(60, -40, -30, 70, 100, 100);
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        page[y * screenWidth + x] =
            texture[(y * 256 / screenHeight) * mapSize + x * 256 / screenWidth];
      }
    }
  }

  void synthesize() {
    unsigned state = 1;
    const auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return state >> 16;
    };
    for (int t = 0; t < mapEntries; ++t) {
      const double wave = std::sin((t >> 8) * 0.11) * std::cos((t & 255) * 0.07);
      base[t] = static_cast<std::uint8_t>(96 + static_cast<int>(80 * wave) + (next() & 7));
    }
    for (int f = 0; f < 3; ++f) {
      for (int t = 0; t < mapEntries; ++t) {
        const double ripple = std::sin(((t >> 8) + (t & 255)) * 0.2 + f);
        frames[f][t] = static_cast<std::uint8_t>(20 + static_cast<int>(18 * ripple));
      }
    }
    for (int i = 0; i < flareSize; ++i) {
      for (int j = 0; j < flareSize; ++j) {
        const int d2 = (i - 32) * (i - 32) + (j - 32) * (j - 32);
        sprite[i * flareSize + j] = static_cast<std::uint8_t>(d2 >= 1024 ? 0 : 255 - d2 / 4);
      }
    }
  }
};

void ensureScene() { static Scene scene; }

// A plain memcpy that touches as many bytes as the step: half of them read, half
// written. Both blocks are 64-byte aligned, where the library copy is at its best.
struct Floor {
  struct Release {
    void operator()(unsigned char* p) const { ::operator delete[](p, std::align_val_t{64}); }
  };
  using Block = std::unique_ptr<unsigned char[], Release>;
  std::size_t size;
  Block from, to;
  static Block block(std::size_t size) {
    auto* p = static_cast<unsigned char*>(::operator new[](size, std::align_val_t{64}));
    std::memset(p, 1, size);
    return Block(p);
  }
  explicit Floor(std::size_t bytesTouched)
      : size(bytesTouched / 2), from(block(size)), to(block(size)) {}
  void run() {
    std::memcpy(to.get(), from.get(), size);
    benchmark::DoNotOptimize(to.get());
    benchmark::ClobberMemory();
  }
};

// Runs the step under the benchmark's clock, then the floor as many times, and
// reports how many times the floor's time the step took.
template <typename Step>
void measure(benchmark::State& state, std::size_t bytesTouched, Step step) {
  using Clock = std::chrono::steady_clock;
  Floor floor(bytesTouched);
  floor.run();
  const auto stepStart = Clock::now();
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  const auto stepEnd = Clock::now();
  for (benchmark::IterationCount n = 0; n < state.iterations(); ++n) floor.run();
  const auto floorEnd = Clock::now();
  const double stepTime = std::chrono::duration<double>(stepEnd - stepStart).count();
  const double floorTime = std::chrono::duration<double>(floorEnd - stepEnd).count();
  state.counters["x_memcpy"] = stepTime / floorTime;
  state.counters["memcpy_bytes"] = static_cast<double>(bytesTouched / 2);
}

// The same for a step whose input must be restored before each run: only the
// step itself is timed (the benchmark runs on manual time).
template <typename Reset, typename Step>
void measureWithReset(benchmark::State& state, std::size_t bytesTouched, Reset reset, Step step) {
  using Clock = std::chrono::steady_clock;
  Floor floor(bytesTouched);
  floor.run();
  double stepTime = 0, floorTime = 0;
  for (auto _ : state) {
    reset();
    const auto start = Clock::now();
    step();
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    floor.run();
    const auto floorEnd = Clock::now();
    const double elapsed = std::chrono::duration<double>(end - start).count();
    stepTime += elapsed;
    floorTime += std::chrono::duration<double>(floorEnd - end).count();
    state.SetIterationTime(elapsed);
  }
  state.counters["x_memcpy"] = stepTime / floorTime;
  state.counters["memcpy_bytes"] = static_cast<double>(bytesTouched / 2);
}

// The fastest of the repetitions: on a shared machine the others carry the noise.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

bool choosePath(benchmark::State& state, SimdPath& path) {
  path = static_cast<SimdPath>(state.range(0));
  state.SetLabel(simdPathName(path));
  if (simdPathAvailable(path)) return true;
  state.SkipWithError("path not available on this CPU");
  return false;
}

constexpr std::size_t slopeBytes = 2 * mapEntries * sizeof(std::int16_t);
constexpr std::size_t textureBytes = mapEntries * sizeof(RGB565);

void composeThreeLights(benchmark::State& state) {
  ensureScene();
  SimdPath path;
  if (!choosePath(state, path)) return;
  const EffectsKernels& composers = effectsKernels(path);
  // Reads both slope maps, writes the texture.
  measure(state, slopeBytes + textureBytes,
          [&] { composers.composeLightTexture3(60, -40, -30, 70, 100, 100); });
  state.SetItemsProcessed(state.iterations() * interiorTexels);
}
BENCHMARK(composeThreeLights)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

void setBlueAddRed(benchmark::State& state) {
  ensureScene();
  SimdPath path;
  if (!choosePath(state, path)) return;
  const EffectsKernels& composers = effectsKernels(path);
  // Slopes twice, the texture written, then read and written.
  measure(state, 2 * slopeBytes + 3 * textureBytes, [&] {
    composers.setBlueLight(60, -40);
    composers.addRedLight(-30, 70);
  });
  state.SetItemsProcessed(state.iterations() * interiorTexels);
}
BENCHMARK(setBlueAddRed)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

void drawThreeFlares(benchmark::State& state) {
  ensureScene();
  static const std::vector<RGB565> pristine(backBuffer, backBuffer + screenPixels);
  // Per flare: the sprite, the covered pixels read and written, one table entry each.
  constexpr std::size_t perFlare = flareEntries * (1 + 3 * sizeof(RGB565));
  measureWithReset(
      state, 3 * perFlare, [] { std::copy(pristine.begin(), pristine.end(), backBuffer); },
      [] {
        drawFlare(40, 30, greenBlend);
        drawFlare(150, 90, redBlend);
        drawFlare(200, 60, blueBlend);
      });
  state.SetItemsProcessed(state.iterations() * 3 * flareEntries);
}
BENCHMARK(drawThreeFlares)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

void buildTheBlendTables(benchmark::State& state) {
  ensureScene();
  SimdPath path;
  if (!choosePath(state, path)) return;
  const EffectsKernels& kernels = effectsKernels(path);
  measure(state, 2 * 3 * sizeof(redBlend), [&] { kernels.buildBlendTables(); });
  state.SetItemsProcessed(state.iterations() * 3 * blendTableEntries);
}
BENCHMARK(buildTheBlendTables)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

void advanceTheBumpFrame(benchmark::State& state) {
  ensureScene();
  SimdPath path;
  if (!choosePath(state, path)) return;
  // Base and frame read, the working map written and read again, both slope maps written.
  const EffectsKernels& kernels = effectsKernels(path);
  measure(state, 4 * mapEntries + slopeBytes, [&] {
    kernels.addBumpFrame(bumpFrames[0]);
    kernels.deriveSlopeMaps(workingHeightMap);
  });
  state.SetItemsProcessed(state.iterations() * mapEntries);
}
BENCHMARK(advanceTheBumpFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);

void buildTheLightMap(benchmark::State& state) {
  for (auto _ : state) {
    buildLightMap();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * mapEntries);
}
BENCHMARK(buildTheLightMap)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

// The write-only floor of the blend tables: 12 MiB of memset.
void memsetTwelveMiB(benchmark::State& state) {
  static std::vector<unsigned char> block(3 * sizeof(redBlend));
  for (auto _ : state) {
    std::memset(block.data(), static_cast<int>(state.iterations() & 0xFF), block.size());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}
BENCHMARK(memsetTwelveMiB)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace
