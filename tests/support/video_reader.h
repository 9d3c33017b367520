// Reading a video file back in tests through libavformat and libavcodec: its stream's
// facts and every frame as 0x00RRGGBB pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VideoFrameRgb {
  std::int64_t pts = 0;               // in the stream's time base
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row, at the stream's size
};

struct DecodedVideo {
  std::string container;  // the demuxer's name, such as "matroska,webm"
  std::string codec;      // the decoder's name
  int width = 0, height = 0;
  int timeBaseNum = 0, timeBaseDen = 1;
  int frameRateNum = 0, frameRateDen = 1;  // the stream's average rate
  int aspectNum = 0, aspectDen = 1;        // the sample aspect ratio
  std::vector<VideoFrameRgb> frames;       // in presentation order
};

// Every frame of the file's video stream. A 4:2:0 frame's chroma is taken as it is
// stored (each sample for its four pixels, no smoothing), so a picture scaled up 2x
// before encoding comes back with each pixel's own colour. Nothing, with the reason,
// when the file does not decode.
std::optional<DecodedVideo> readVideo(const std::string& path, std::string& why);
