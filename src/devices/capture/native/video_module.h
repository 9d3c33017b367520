// The video module: the capture's video files with FFmpeg's libraries, built as a shared
// library of its own (quorvane_video.so) and opened only when a video is asked for.
#pragma once

#include <memory>
#include <string>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/video_file.h"

struct VideoModule {
  // VideoCapture::start, from inside the module.
  std::unique_ptr<FrameSink> (*start)(const std::string& path, VideoKind kind, int width,
                                      int height);
};

// The module's entry point: defined in the module, or in a binary linked with its code.
extern "C" const VideoModule* quorvane_video_module();

// The module, opened on first use; null with the reason, which names what is missing (the
// module, or a library it needs).
const VideoModule* openVideoModule(std::string& why);
