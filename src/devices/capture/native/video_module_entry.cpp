// The video module's entry point: the one name quorvane_video.so shows the program.
#include "devices/capture/native/video_capture.h"
#include "devices/capture/native/video_module.h"

namespace {
std::unique_ptr<FrameSink> startInModule(const std::string& path, VideoKind kind, int width,
                                         int height) {
  return VideoCapture::start(path, kind, width, height);
}

constexpr VideoModule entry{startInModule};
}  // namespace

extern "C" __attribute__((visibility("default"))) const VideoModule* quorvane_video_module() {
  return &entry;
}
