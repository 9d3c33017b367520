// Entry point: prints the usage for -h or --help; otherwise builds the scene, runs play mode
// (no argument) or record mode (any other argument), shuts down.
#include <cstdio>

#include "app/frame_loop.h"
#include "app/open_spline_stream.h"
#include "app/scene.h"
#include "app/usage.h"

int main(int argc, char** argv) {
  if (asksForUsage(argc, argv)) {
    const std::string_view usage = usageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
  }
  initScene();
  if (argc <= 1) {
    runPlayMode();
  } else {
    runRecordMode();
  }
  shutdownScene();
  return 0;
}
