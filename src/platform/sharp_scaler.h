// Sharp scaling of a picture to any size: nearest neighbour to the largest whole
// multiple that fits, then linear to the size asked for, so only the edges between
// source pixels are blended, over at most one output pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video_screen.h"

class SharpScaler {
 public:
  // Writes picture scaled to width x height into out, pitch pixels from row to row.
  void scale(const Picture& picture, int width, int height, std::uint32_t* out, int pitch);

 private:
  // Where an output pixel samples along one axis: source pixels first and second,
  // blended by weight/256 of second (0 when the pixel lies inside one source pixel).
  struct Tap {
    int first, second;
    std::uint32_t weight;
  };
  // An output pixel across that blends source pixels first and first + 1.
  struct Edge {
    int at, first;
    std::uint32_t weight;
  };
  static void taps(int sourceSize, int outputSize, std::vector<Tap>& into);
  void scaleRow(const std::uint32_t* source, std::uint32_t* out) const;

  std::vector<Tap> columns_, rows_;
  std::vector<int> runs_;                // how many columns start from each source pixel
  std::vector<Edge> edges_;              // the columns with a weight
  std::vector<std::int16_t> edgeLanes_;  // their weights as scaleRow's vector lanes
  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint32_t> upper_, lower_;  // source rows scaled across
  std::vector<std::uint32_t> narrow_;         // two source rows blended, before scaling across
  int upperRow_ = -1, lowerRow_ = -1;
};

// a and b (0x00RRGGBB) blended with weight/256 of b.
constexpr std::uint32_t blendPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
  return redBlue | green;
}
