// Entry point: prints the usage for -h or --help; otherwise builds the scene, runs play mode
// (no argument) or record mode (any other argument), shuts down.
#include <cstdio>
#include <iostream>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/frame_range.h"
#include "app/open_spline_stream.h"
#include "app/record_keys.h"
#include "app/scene.h"
#include "app/spline_stream.h"
#include "app/usage.h"

int main(int argc, char** argv) {
  if (asksForUsage(argc, argv)) {
    const std::string_view usage = usageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
  }
  const bool recording = argc > 1;
  const FrameRange frames = frameRangeFromEnvironment();  // a bad value ends the run here
  if (recording) beginRecording();  // a run that may not record ends here, changing nothing
  initScene();
  PlayOutcome outcome = PlayOutcome::played;
  if (recording) {
    runRecordMode();
  } else {
    outcome = runPlayMode(frames);
  }
  shutdownScene();
  // After text mode is back, so the line stays on the console.
  if (outcome == PlayOutcome::nothingToPlay) {
    std::cerr << "quorvane: nothing to play in " << splineFilePath << ": " << unplayablePathReason()
              << std::endl;
    return 1;
  }
  if (outcome == PlayOutcome::outsideRange) {
    std::cerr << "quorvane: " << frameRangeProblem(frames, playFrameCount()) << std::endl;
    return 1;
  }
  return 0;
}
