// Frame capture: every picture a flip shows, written in order as DIR/frame-NNNNN.png.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/capture/frame_sink.h"
#include "devices/picture.h"

class FrameCapture final : public FrameSink {
 public:
  // Makes the folder, checks that a file can be written in it and removes the frames
  // an earlier run left there (the files named frame-NNNNN.png, and their temporary
  // .part files, only); null with the reason otherwise. Frames are written at still.
  static std::unique_ptr<FrameCapture> start(const std::string& folder, StillSize still,
                                             std::string& why);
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
  [[noreturn]] void exitWithError();

  // Encoding a frame takes longer than drawing one, so several writers encode
  // queued frames side by side, each into the file its frame number names.
  static constexpr std::uint64_t queueSlots = 16;
  static constexpr unsigned maxWriters = 4;
  std::string folder_;
  StillSize still_;
  std::vector<Picture> slots_;
  std::vector<bool> slotWritten_;  // the frame in the slot is on disk
  std::uint64_t queued_ = 0;       // frames put on the queue
  std::uint64_t taken_ = 0;        // frames a writer has taken
  std::uint64_t written_ = 0;      // frames 0 .. written_ - 1 are all on disk
  bool stopping_ = false;
  std::string error_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> writers_;
};
