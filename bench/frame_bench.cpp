// Play frames on the shipped data: the whole frame, its stages, its memory floor and the start-up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <vector>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/spline_reader.h"
#include "base/resolution.h"
#include "display/vesa.h"
#include "effects/bump_maps.h"
#include "effects/light_texture.h"
#include "frame_summary.h"
#include "geometry/depth_order.h"
#include "raster/face_clipper.h"
#include "state/back_buffer.h"
#include "state/screen_size.h"

namespace {
using Clock = std::chrono::steady_clock;

// The frame the stages are measured on: mid-path, the face filling most of the
// screen with all three flares in view (one of the golden images).
constexpr int representativeFrame = 900;
// 128,000 at 320x200; QUORVANE_RESOLUTION=2x|4x|8x measures the frame at that size,
// QUORVANE_THREADS=N with the faces in N row bands.
std::size_t pageBytes() { return sizeof(RGB565) * static_cast<std::size_t>(screenSize.pixels()); }
constexpr std::size_t textureBytes = sizeof(RGB565) * mapEntries;  // 131,072
constexpr std::size_t twelveMiB = std::size_t{12} << 20;

// The play scene as the program builds it (display none, run from the source
// folder), advanced to the representative frame: the frames before it drawn as
// play mode draws them, then the camera set at that frame's place on the path.
// Kept so that every benchmark starts from that frame whatever ran before it.
struct PlayScene {
  Mesh initial[3];  // the meshes as play mode starts drawing
  Mesh saved[3];
  Camera savedCamera{};
  float t = 1.0f;  // the path parameter of the representative frame
  bool built = false;

  void build() {
    ::setenv("QUORVANE_DISPLAY", "none", 1);
    ::unsetenv("QUORVANE_CAPTURE");
    std::filesystem::current_path(QUORVANE_SOURCE_DIR);
    const int scale = parseResolutionScale(std::getenv("QUORVANE_RESOLUTION"));
    if (scale == 0) {
      std::fprintf(stderr, "frame_bench: QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x\n");
      std::exit(1);
    }
    screenSize = screenSizeOfScale(scale);
    drawThreads = parseDrawThreads(std::getenv("QUORVANE_THREADS"));
    if (drawThreads == 0) {
      std::fprintf(stderr, "frame_bench: QUORVANE_THREADS must be 1 to 8\n");
      std::exit(1);
    }
    initScene();
    std::ifstream spline("data/quorvane.spl");
    if (!parseCameraPath(spline, cameraPath).ok) {
      std::fprintf(stderr, "frame_bench: cannot read data/quorvane.spl\n");
      std::exit(1);
    }
    bumpFrameIndex = 0;
    t = startPlayPath();
    for (int k = 0; k < 3; ++k) initial[k] = meshes[k];
    for (int frame = 0; frame < representativeFrame; ++frame) drawNextPlayFrame(t);
    setCameraFromPath(t);
    for (int k = 0; k < 3; ++k) saved[k] = meshes[k];
    savedCamera = camera;
    built = true;
  }

  // Puts the representative frame back into the globals.
  void install() {
    if (!built) build();
    for (int k = 0; k < 3; ++k) meshes[k] = saved[k];
    camera = savedCamera;
    currentMesh = &meshes[0];
    backBuffer = reinterpret_cast<RGB565*>(pageRing.drawPage);
  }
};

PlayScene& playScene() {
  static PlayScene scene;
  scene.install();
  return scene;
}

// Everything from the page clear to the flares, at the representative camera.
// The frame turns the meshes; their model vertices are put back before each
// run (untimed), so every run draws the same frame.
void wholeFrame(benchmark::State& state) {
  PlayScene& scene = playScene();
  for (auto _ : state) {
    for (int k = 0; k < 3; ++k) {
      std::copy(scene.saved[k].modelVertices.begin(), scene.saved[k].modelVertices.end(),
                meshes[k].modelVertices.begin());
    }
    const auto start = Clock::now();
    drawPlayFrame();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(wholeFrame)->Name("frame/whole")->UseManualTime()->Unit(benchmark::kMicrosecond);

// Play mode's start: the meshes unturned, the bump animation at its first frame; returns
// the path's first parameter.
float restartPlay(PlayScene& scene) {
  for (int k = 0; k < 3; ++k) meshes[k] = scene.initial[k];
  bumpFrameIndex = 0;
  return startPlayPath();
}

// Frames along the whole shipped path, as the headless run draws them (flip aside).
// Each pass starts where play mode starts (the meshes unturned, the bump
// animation at its first frame) and flips the page after every frame, so the
// mean is the headless run's frame.
void framesAlongPath(benchmark::State& state) {
  PlayScene& scene = playScene();
  float t = 0.0f;
  const auto restart = [&] { t = restartPlay(scene); };
  restart();
  for (auto _ : state) {
    if (!drawNextPlayFrame(t)) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
      drawNextPlayFrame(t);
    }
    flipPageOfSize(screenSize);
    benchmark::ClobberMemory();
  }
  scene.install();
}
BENCHMARK(framesAlongPath)->Name("frame/alongPath")->Unit(benchmark::kMicrosecond);

// drawFaces alone in the frames along the path, each frame's faces drawn once as the
// frame draws them (the rest of the frame untimed). A benchmark that draws one frame
// over and over lets the branch predictor learn that frame's faces; this one does not.
void drawFacesAlongPath(benchmark::State& state) {
  PlayScene& scene = playScene();
  float t = 0.0f;
  const auto restart = [&] { t = restartPlay(scene); };
  restart();
  for (auto _ : state) {
    if (pathHasEnded(t)) restart();
    setCameraFromPath(t);
    t = advancePathParameter(t);
    clearDrawPage();
    turnMeshes();
    composePlayLights();
    transformFaceMesh();
    const std::int32_t faces = orderFaces();
    const auto start = Clock::now();
    drawFaces(faceOrder.data(), faces);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    drawPlayFlares(transformFlareCarrier());
    flipPageOfSize(screenSize);
  }
  scene.install();
}
BENCHMARK(drawFacesAlongPath)
    ->Name("frame/stage/drawFacesAlongPath")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// What QUORVANE_FRAMES=FIRST- costs before its first frame: the walk from the path's
// start to frame FIRST without drawing (t, the bump windows and the mesh turns), the
// page's seek as much as the program's. Each run starts where play mode starts.
void seekWithoutDrawing(benchmark::State& state) {
  PlayScene& scene = playScene();
  const auto first = static_cast<std::uint64_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (int k = 0; k < 3; ++k) meshes[k] = scene.initial[k];
    bumpFrameIndex = 0;
    state.ResumeTiming();
    float t = startPlayPathAt(first);
    benchmark::DoNotOptimize(t);
    benchmark::ClobberMemory();
  }
  scene.install();
}
BENCHMARK(seekWithoutDrawing)
    ->Name("frame/seekWithoutDrawing")
    ->Arg(276)
    ->Arg(900)
    ->Arg(1724)
    ->Unit(benchmark::kMillisecond);

void stagePageClear(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    clearDrawPage();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stagePageClear)->Name("frame/stage/pageClear")->Unit(benchmark::kMicrosecond);

void stageTurnMeshes(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    turnMeshes();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageTurnMeshes)->Name("frame/stage/turnMeshes")->Unit(benchmark::kMicrosecond);

void stageCompose(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    composePlayLights();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageCompose)->Name("frame/stage/compose")->Unit(benchmark::kMicrosecond);

void stageTransformFace(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    transformFaceMesh();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageTransformFace)->Name("frame/stage/transformFace")->Unit(benchmark::kMicrosecond);

void stageSortFaces(benchmark::State& state) {
  playScene();
  transformFaceMesh();
  orderFaces();
  for (auto _ : state) {
    orderFaces();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageSortFaces)->Name("frame/stage/sortFaces")->Unit(benchmark::kMicrosecond);

void stageDrawFaces(benchmark::State& state) {
  playScene();
  clearDrawPage();
  composePlayLights();
  transformFaceMesh();
  const std::int32_t faces = orderFaces();
  for (auto _ : state) {
    drawFaces(faceOrder.data(), faces);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageDrawFaces)->Name("frame/stage/drawFaces")->Unit(benchmark::kMicrosecond);

void stageTransformFlareCarrier(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    transformFlareCarrier();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(stageTransformFlareCarrier)
    ->Name("frame/stage/transformFlareCarrier")
    ->Unit(benchmark::kMicrosecond);

// The flares over the frame's finished face; the page is put back before each
// run (untimed), so every run blends over the same pixels.
void stageFlares(benchmark::State& state) {
  playScene();
  drawPlayFrame();
  const std::vector<RGB565> face(backBuffer, backBuffer + screenSize.pixels());
  for (auto _ : state) {
    std::memcpy(backBuffer, face.data(), pageBytes());
    const auto start = Clock::now();
    drawPlayFlares(meshes[2].viewVertices.data());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(stageFlares)->Name("frame/stage/flares")->UseManualTime()->Unit(benchmark::kMicrosecond);

// The memory floor of one frame: the page written once, the texture copied
// once, and one pass that reads both slope maps and writes a texture's worth.
void floorPageMemset(benchmark::State& state) {
  playScene();
  for (auto _ : state) {
    std::memset(backBuffer, 0, pageBytes());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(floorPageMemset)->Name("frame/floor/pageMemset")->Unit(benchmark::kMicrosecond);

std::vector<RGB565>& spareTexture() {
  static std::vector<RGB565> texture(mapEntries, 1);
  return texture;
}

void floorTextureMemcpy(benchmark::State& state) {
  playScene();
  RGB565* to = spareTexture().data();
  for (auto _ : state) {
    std::memcpy(to, lightTexture, textureBytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(floorTextureMemcpy)->Name("frame/floor/textureMemcpy")->Unit(benchmark::kMicrosecond);

void floorSlopePass(benchmark::State& state) {
  playScene();
  RGB565* to = spareTexture().data();
  for (auto _ : state) {
    const std::int16_t* sx = slopeX;
    const std::int16_t* sy = slopeY;
    for (int i = 0; i < mapEntries; ++i) to[i] = static_cast<RGB565>(sx[i] + sy[i]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(floorSlopePass)->Name("frame/floor/slopePass")->Unit(benchmark::kMicrosecond);

// Start-up: initScene whole (files loaded, meshes prepared, maps and tables
// built, the display mode set), against writing the tables' 12 MiB with memset.
void startupInitScene(benchmark::State& state) {
  PlayScene& scene = playScene();
  for (auto _ : state) {
    const auto start = Clock::now();
    initScene();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    shutdownScene();
  }
  scene.built = false;  // its buffers are gone: the next frame benchmark builds it anew
}
BENCHMARK(startupInitScene)
    ->Name("frame/startup/initScene")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void startupMemsetTwelveMiB(benchmark::State& state) {
  static std::vector<unsigned char> block(twelveMiB, 1);  // touched once, before timing
  for (auto _ : state) {
    std::memset(block.data(), static_cast<int>(state.iterations() & 0xFF), block.size());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(startupMemsetTwelveMiB)->Name("frame/startup/memset12MiB")->Unit(benchmark::kMillisecond);

const char* const stages[][2] = {
    {"frame/stage/pageClear", "page clear"},
    {"frame/stage/turnMeshes", "turn meshes"},
    {"frame/stage/compose", "compose light texture"},
    {"frame/stage/transformFace", "transform mesh 0"},
    {"frame/stage/sortFaces", "sort faces"},
    {"frame/stage/drawFaces", "drawFaces"},
    {"frame/stage/transformFlareCarrier", "transform mesh 2"},
    {"frame/stage/flares", "flares"},
};
const char* const floors[] = {"frame/floor/pageMemset", "frame/floor/textureMemcpy",
                              "frame/floor/slopePass"};
}  // namespace

void printFrameSummary(const BenchmarkTimes& times, std::ostream& out) {
  const auto find = [&](const char* name) {
    const auto entry = times.find(name);
    return entry == times.end() ? -1.0 : entry->second;
  };
  const auto us = [](double ns) { return ns / 1000.0; };
  const double whole = find("frame/whole");
  double floor = 0.0;
  for (const char* name : floors) floor = find(name) < 0 || floor < 0 ? -1.0 : floor + find(name);
  if (whole < 0 && find("frame/stage/sortFaces") < 0 && find("frame/startup/initScene") < 0) return;

  out << std::fixed << std::setprecision(2) << "\nPlay frame " << representativeFrame
      << " of the shipped path, fastest run of each:\n";
  double sum = 0.0;
  bool allStages = true;
  for (const auto& stage : stages) {
    const double ns = find(stage[0]);
    if (ns < 0) {
      allStages = false;
      continue;
    }
    sum += ns;
    out << "  " << std::left << std::setw(24) << stage[1] << std::right << std::setw(10) << us(ns)
        << " us";
    if (whole > 0) out << std::setw(8) << 100.0 * ns / whole << " % of the frame";
    out << '\n';
  }
  if (allStages)
    out << "  " << std::left << std::setw(24) << "sum of the stages" << std::right << std::setw(10)
        << us(sum) << " us\n";
  if (whole > 0)
    out << "  " << std::left << std::setw(24) << "whole frame" << std::right << std::setw(10)
        << us(whole) << " us\n";
  if (floor > 0) {
    out << "  " << std::left << std::setw(24) << "memory floor" << std::right << std::setw(10)
        << us(floor) << " us (page memset " << us(find(floors[0])) << ", texture memcpy "
        << us(find(floors[1])) << ", slope pass " << us(find(floors[2])) << ")\n";
  }
  if (whole > 0 && floor > 0) {
    out << "  whole frame / floor:    " << std::setw(8) << whole / floor << "  (target 8)\n";
  }
  const double sort = find("frame/stage/sortFaces"), transform = find("frame/stage/transformFace");
  if (sort > 0 && transform > 0) {
    out << "  sort / transform:       " << std::setw(8) << sort / transform << "  (target 1)\n";
  }
  const double startup = find("frame/startup/initScene"),
               memset = find("frame/startup/memset12MiB");
  if (startup > 0 && memset > 0) {
    out << "  start-up / 12 MiB memset:" << std::setw(7) << startup / memset << "  (target 2; "
        << us(startup) << " us against " << us(memset) << " us)\n";
  }
  const double path = find("frame/alongPath");
  if (path > 0) out << "  mean frame along the path: " << us(path) << " us\n";
}
