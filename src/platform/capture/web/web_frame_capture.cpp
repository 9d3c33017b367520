// Frame capture in the page: it has no folder to write frames into, so capture never starts.
#include "platform/capture/frame_capture.h"

std::unique_ptr<FrameCapture> FrameCapture::start(const std::string&, std::string& why) {
  why = "the page cannot write files";
  return nullptr;
}
FrameCapture::~FrameCapture() = default;
void FrameCapture::submit(const Picture&) {}
void FrameCapture::finish() {}
