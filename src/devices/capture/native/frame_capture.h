// Frame capture: every picture a flip shows, written in order as DIR/frame-NNNNN.png.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/picture_queue.h"
#include "devices/picture.h"

class FrameCapture final : public FrameSink {
 public:
  // A capture to folder, its frames written at still. Nothing is written until the first
  // picture: then the folder is made when missing and the frames an earlier run left
  // there are removed (the files named frame-NNNNN.png, and their temporary .part
  // files, only).
  static std::unique_ptr<FrameCapture> start(const std::string& folder, StillSize still);
  // Writes what is still queued, then stops the writers.
  ~FrameCapture() override;
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Each frame is written as frame-NNNNN.png.part and renamed when complete.
  void submit(const Picture& picture) override;
  void finish() override;
  std::uint64_t framesWritten() const override;

 private:
  FrameCapture(std::string folder, StillSize still);
  void writeFrames();
  // Makes the folder ready for the first frame; false with error_ set.
  bool prepareFolder();
  [[noreturn]] void exitWithError();

  // Encoding a frame takes longer than drawing one, so several writers encode
  // queued frames side by side, each into the file its frame number names.
  static constexpr std::uint64_t queueSlots = 16;
  static constexpr unsigned maxWriters = 4;
  std::string folder_;
  StillSize still_;
  bool prepared_ = false;           // the folder is ready (the program's thread only)
  PictureQueue queue_{queueSlots};  // a failure's reason names the frame or the folder
  bool reported_ = false;           // the failure is on standard error already
  std::vector<std::thread> writers_;
};
