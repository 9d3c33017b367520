// Entry point: builds the scene, runs play mode (no argument) or record mode, shuts down.
#include "app/frame_loop.h"
#include "app/open_spline_stream.h"
#include "app/scene.h"

int main(int argc, char** argv) {
  (void)argv;  // only the argument count selects the mode
  initScene();
  if (argc <= 1) {
    runPlayMode();
  } else {
    runRecordMode();
  }
  shutdownScene();
  return 0;
}
