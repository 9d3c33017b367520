// A video file written through the FFmpeg libraries: one frame a picture, at the retrace rate.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/picture.h"

// The three kinds of video, by their file endings.
enum class VideoKind {
  lossless,  // .mkv: FFV1 in Matroska, every frame exactly the captured pixels
  shared,    // .mp4: H.264 yuv420p, scaled up 2x (nearest)
  web,       // .webm: VP9 yuv420p, scaled up 2x (nearest)
};

// Frames a second: the emulated adapter's vertical retrace, 70.086 Hz.
constexpr int videoRateNumerator = 70086, videoRateDenominator = 1000;

// How many times wider and taller than the picture a kind's frames are.
int videoScale(VideoKind kind);

struct VideoEncoding;

class VideoFile {
 public:
  // Sets up the encoder and the container for width x height pictures written to fd
  // (open for writing and seeking, left open); null with the reason otherwise.
  static std::unique_ptr<VideoFile> open(int fd, VideoKind kind, int width, int height,
                                         std::string& why);
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  // Encodes the picture as the next frame; false with the reason when it cannot be written.
  bool write(const Picture& picture, std::string& why);
  // Drains the encoder and completes the file; false with the reason on a failure.
  bool finish(std::string& why);

 private:
  explicit VideoFile(std::unique_ptr<VideoEncoding> encoding);
  std::unique_ptr<VideoEncoding> encoding_;
};
