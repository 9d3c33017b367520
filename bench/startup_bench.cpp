// The parts of the start-up on the shipped data: object files, maps, blend tables, mode set.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "display/raw_image.h"
#include "display/vesa.h"
#include "effects/blend_tables.h"
#include "effects/bump_maps.h"
#include "geometry/mesh_loader.h"
#include "machine/console.h"
#include "state/mesh.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int textMode = 0x03;

// Runs from the source folder with no display, as the start-up benchmark does.
void useShippedData() {
  ::setenv("QUORVANE_DISPLAY", "none", 1);
  ::unsetenv("QUORVANE_CAPTURE");
  std::filesystem::current_path(QUORVANE_SOURCE_DIR);
}

void loadFaceMesh(benchmark::State& state) {
  useShippedData();
  for (auto _ : state) {
    Mesh mesh;
    const auto start = Clock::now();
    loadMesh(mesh, "data/quorvane.x");
    benchmark::DoNotOptimize(mesh.faces.data());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }  // the mesh is released untimed, as shutdownScene releases it
}
BENCHMARK(loadFaceMesh)
    ->Name("frame/startup/part/loadFaceMesh")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The five raw files into their buffers, the LightMap and the start-up SlopeMaps
// (the scene's globals are saved and put back around the runs).
void heightMaps(benchmark::State& state) {
  useShippedData();
  std::vector<std::uint8_t> base(mapEntries), working(mapEntries), frames(3 * mapEntries),
      flare(4096);
  std::vector<std::int16_t> sx(mapEntries), sy(mapEntries);
  std::uint8_t* const savedBase = baseHeightMap;
  std::uint8_t* const savedWorking = workingHeightMap;
  std::int16_t* const savedX = slopeX;
  std::int16_t* const savedY = slopeY;
  baseHeightMap = base.data();
  workingHeightMap = working.data();
  slopeX = sx.data();
  slopeY = sy.data();
  const char* framePaths[3] = {"data/bump1.raw", "data/bump2.raw", "data/bump3.raw"};
  for (auto _ : state) {
    loadRaw("data/bumpmap.raw", baseHeightMap, mapEntries);
    buildLightMap();
    buildStartupSlopeMaps();
    for (int i = 0; i < 3; ++i) loadRaw(framePaths[i], frames.data() + i * mapEntries, mapEntries);
    loadRaw("data/flare.raw", flare.data(), 4096);
    benchmark::ClobberMemory();
  }
  baseHeightMap = savedBase;
  workingHeightMap = savedWorking;
  slopeX = savedX;
  slopeY = savedY;
}
BENCHMARK(heightMaps)->Name("frame/startup/part/heightMaps")->Unit(benchmark::kMillisecond);

void blendTables(benchmark::State& state) {
  for (auto _ : state) {
    buildBlendTables();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(blendTables)->Name("frame/startup/part/blendTables")->Unit(benchmark::kMillisecond);

// The mode set from text mode, as initScene makes it; back to text mode untimed
// (range 1: after the three pages were drawn on). Ends in the mode, as the
// start-up leaves the display.
void modeSet(benchmark::State& state) {
  useShippedData();
  setMode320x200x64k();
  const bool drawn = state.range(0) != 0;
  for (auto _ : state) {
    if (drawn) {
      for (std::uint8_t* page : pageRing.pages) std::memset(page, 0x5A, 128000);
    }
    biosSetVideoMode(textMode);
    const auto start = Clock::now();
    setMode320x200x64k();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(modeSet)
    ->Name("frame/startup/part/modeSet")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace
