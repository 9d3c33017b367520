// Choosing the capture by its name: a video file by its ending, else a folder of PNG frames.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/capture_name.h"
#include "devices/capture/native/frame_capture.h"
#include "devices/capture/native/video_capture.h"

namespace {
std::string videoMessage(const std::string& name, const std::string& why) {
  return "cannot write video " + name + ": " + why +
         "; QUORVANE_CAPTURE takes a folder or a file ending in " + videoEndings;
}
}  // namespace

std::unique_ptr<FrameSink> startCapture(const std::string& name, int width, int height,
                                        StillSize still, std::string& message) {
  const std::optional<CaptureKind> kind = captureKindOf(name);
  if (!kind) {
    const std::size_t dot = name.rfind('.');
    message = videoMessage(name, "unknown ending \"" + name.substr(dot) + "\"");
    return nullptr;
  }
  std::string why;
  if (*kind == CaptureKind::frames) {
    std::unique_ptr<FrameSink> frames = FrameCapture::start(name, still, why);
    if (!frames) message = "cannot write frames to " + name + ": " + why;
    return frames;
  }
  struct stat status;
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    message = videoMessage(name, std::strerror(EISDIR));
    return nullptr;
  }
  std::unique_ptr<FrameSink> video =
      VideoCapture::start(name, videoKindOf(*kind), width, height, why);
  if (!video) message = videoMessage(name, why);
  return video;
}
