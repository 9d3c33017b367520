// Entry point: prints the usage for -h or --help; otherwise builds the scene, runs play mode
// (no argument) or record mode (any other argument), shuts down.
#include <cstdio>
#include <iostream>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/open_standard_streams.h"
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
  // The first file the run opens; asking for the usage leaves the folder alone.
  openSplineStream();
  const bool recording = argc > 1;
  if (recording) beginRecording();  // a run that may not record ends here, changing nothing
  initScene();
  bool played = true;
  if (recording) {
    runRecordMode();
  } else {
    played = runPlayMode();
  }
  shutdownScene();
  if (recording) noteDroppedKeys();
  if (!played) {
    // After text mode is back, so the line stays on the console.
    std::cerr << "quorvane: nothing to play in " << splineFilePath << ": " << unplayablePathReason()
              << std::endl;
    return 1;
  }
  return 0;
}
