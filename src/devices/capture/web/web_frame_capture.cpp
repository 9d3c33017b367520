// Frame capture in the page: it has no folder or file to write frames into, so capture never
// starts.
#include "devices/capture/frame_sink.h"

std::unique_ptr<FrameSink> startCapture(const std::string& name, int, int, StillSize,
                                        std::string& message) {
  message = "cannot capture to " + name + ": the page cannot write files";
  return nullptr;
}
