// Video capture: every picture a flip shows, encoded on a thread of its own into one file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/pending_file.h"
#include "devices/capture/native/picture_queue.h"
#include "devices/capture/native/video_file.h"

class VideoCapture final : public FrameSink {
 public:
  // A capture of width x height pictures to path. Nothing is written until the first
  // picture: then the file is made under its temporary name and the encoder opened.
  static std::unique_ptr<VideoCapture> start(const std::string& path, VideoKind kind, int width,
                                             int height);
  // Completes the file when finish() was not called (an early end still leaves a
  // playable video), unless writing failed: then nothing is left behind. A run that
  // captured no picture leaves the name as it was.
  ~VideoCapture() override;

  void submit(const Picture& picture) override;
  // Encodes what is queued, completes the file and renames it to its name; pictures
  // submitted later are not captured.
  void finish() override;
  // The pictures the encoder has taken in.
  std::uint64_t framesWritten() const override { return queue_.writtenCount(); }

 private:
  VideoCapture(std::string path, VideoKind kind, int width, int height);
  // Makes the temporary file and opens the encoder; the reason when it cannot.
  std::string open();
  void encodeFrames();
  // Stops the encoding thread and completes the file; the failure's reason, or empty.
  std::string complete();
  [[noreturn]] void exitWithError(const std::string& why);

  // A frame is drawn faster than it is encoded: the queue only smooths the encoder's
  // uneven pace, and the frame loop waits while it is full.
  static constexpr std::uint64_t queueSlots = 16;
  std::string path_;
  VideoKind kind_;
  int width_, height_;
  PendingFile file_;
  // Set by the first submit, before its picture is queued: the encoder reads it only
  // once it has taken a picture.
  std::unique_ptr<VideoFile> video_;
  PictureQueue queue_{queueSlots};  // a failure's reason is the encoder's
  bool done_ = false;               // the file is complete, or given up
  bool reported_ = false;           // the failure is on standard error already
  std::thread encoder_;
};
