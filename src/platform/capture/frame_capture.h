// Frame capture: every picture a flip shows, written in order as DIR/frame-NNNNN.png.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/screens/video_screen.h"

class FrameCapture {
 public:
  // Makes the folder and checks that a file can be written in it; null with the reason otherwise.
  static std::unique_ptr<FrameCapture> start(const std::string& folder, std::string& why);
  // Writes what is still queued, then stops the writers.
  ~FrameCapture();
  FrameCapture(const FrameCapture&) = delete;
  FrameCapture& operator=(const FrameCapture&) = delete;

  // Queues the picture as the next frame, waiting while the queue is full. When a
  // frame could not be written the process ends with a message naming it, status 1.
  void submit(const Picture& picture);
  // Waits until every queued frame is written; a failed one ends the process as above.
  void finish();

 private:
  explicit FrameCapture(std::string folder);
  void writeFrames();
  [[noreturn]] void exitWithError();

  // Encoding a frame takes longer than drawing one, so several writers encode
  // queued frames side by side, each into the file its frame number names.
  static constexpr std::uint64_t queueSlots = 16;
  static constexpr unsigned maxWriters = 4;
  std::string folder_;
  std::vector<Picture> slots_;
  std::vector<bool> slotWritten_;  // the frame in the slot is on disk
  std::uint64_t queued_ = 0;       // frames put on the queue
  std::uint64_t taken_ = 0;        // frames a writer has taken
  std::uint64_t written_ = 0;      // frames 0 .. written_ - 1 are all on disk
  bool stopping_ = false;
  std::string error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> writers_;
};
