// Entry point: prints the usage for -h or --help (and on standard error, with status 2,
// for any other argument that starts with '-'); otherwise builds the scene, runs play
// mode (no argument) or record mode (any other argument), shuts down.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/camera_path.h"
#include "app/dropped_model.h"
#include "app/frame_loop.h"
#include "app/frame_range.h"
#include "app/open_standard_streams.h"
#include "app/record_keys.h"
#include "app/scene.h"
#include "app/spline_stream.h"
#include "app/usage.h"
#include "base/resolution.h"
#include "base/simd_path.h"
#include "state/screen_size.h"

int main(int argc, char** argv) {
  if (asksForUsage(argc, argv)) {
    const std::string_view usage = usageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
  }
  if (const char* option = unknownOption(argc, argv)) {
    // An option mistyped or from another program records nothing.
    std::cerr << "quorvane: no option " << option << "\n";
    const std::string_view usage = usageText();
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
  }
  // A value a variable does not take ends the run here, before anything is touched.
  const FrameRange frames = frameRangeFromEnvironment();
  if (const char* simd = std::getenv("QUORVANE_SIMD"); !simdSettingKnown(simd)) {
    std::cerr << "quorvane: QUORVANE_SIMD must be scalar, sse2 or avx2, not \"" << simd << "\"\n";
    return 1;
  }
  const char* resolution = std::getenv("QUORVANE_RESOLUTION");
  const int scale = parseResolutionScale(resolution);
  if (scale == 0) {
    std::cerr << "quorvane: QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"" << resolution
              << "\"\n";
    return 1;
  }
  screenSize = screenSizeOfScale(scale);
  const char* threads = std::getenv("QUORVANE_THREADS");
  drawThreads = parseDrawThreads(threads);
  if (drawThreads == 0) {
    std::cerr << "quorvane: QUORVANE_THREADS must be a whole number from 1 to 8, not \"" << threads
              << "\"\n";
    return 1;
  }
  // The first file the run opens; asking for the usage leaves the folder alone.
  openSplineStream();
  const bool recording = argc > 1;
  if (recording) beginRecording();  // a run that may not record ends here, changing nothing
  initScene();
  PlayOutcome outcome = PlayOutcome::played;
  bool droppedPlayed = true;
  if (recording) {
    runRecordMode();
  } else {
    outcome = runPlayMode(frames);
    droppedPlayed = playDroppedModels();
  }
  shutdownScene();
  removeDroppedModelFolder();
  // After text mode is back, so the line stays on the console.
  if (!recordingSavedLine().empty()) std::cerr << "quorvane: " << recordingSavedLine() << std::endl;
  if (recording) noteDroppedKeys();
  if (outcome == PlayOutcome::nothingToPlay) {
    std::cerr << "quorvane: nothing to play in " << splineFilePath << ": " << unplayablePathReason()
              << std::endl;
    return 1;
  }
  if (!droppedPlayed) return 1;
  if (outcome == PlayOutcome::outsideRange) {
    std::cerr << "quorvane: " << frameRangeProblem(frames, playFrameCount()) << std::endl;
    return 1;
  }
  return 0;
}
