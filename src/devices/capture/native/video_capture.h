// Video capture: every picture a flip shows, encoded on a thread of its own into one file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/pending_file.h"
#include "devices/capture/native/video_file.h"

class VideoCapture final : public FrameSink {
 public:
  // Opens path.part and the encoder for width x height pictures; null with the reason.
  static std::unique_ptr<VideoCapture> start(const std::string& path, VideoKind kind, int width,
                                             int height, std::string& why);
  // Completes the file when finish() was not called (an early end still leaves a
  // playable video), unless writing failed: then nothing is left behind.
  ~VideoCapture() override;

  void submit(const Picture& picture) override;
  // Encodes what is queued, completes the file and renames it to its name; pictures
  // submitted later are not captured.
  void finish() override;
  std::uint64_t framesWritten() const override { return written_.load(); }

 private:
  VideoCapture(PendingFile file, std::unique_ptr<VideoFile> video);
  void encodeFrames();
  // Stops the encoding thread and completes the file; the failure's reason, or empty.
  std::string complete();
  [[noreturn]] void exitWithError(const std::string& why);

  // A frame is drawn faster than it is encoded: the queue only smooths the encoder's
  // uneven pace, and the frame loop waits while it is full.
  static constexpr std::uint64_t queueSlots = 16;
  PendingFile file_;
  std::unique_ptr<VideoFile> video_;
  std::vector<Picture> slots_;
  std::uint64_t queued_ = 0;            // pictures put on the queue
  std::atomic<std::uint64_t> written_;  // pictures the encoder has taken in
  bool stopping_ = false;
  bool done_ = false;      // the file is complete, or given up
  bool reported_ = false;  // the failure is on standard error already
  std::string error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread encoder_;
};
