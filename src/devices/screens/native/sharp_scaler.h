// Sharp scaling of a picture to any size: nearest neighbour to the largest whole
// multiple that fits, then linear to the size asked for, so only the edges between
// source pixels are blended, over at most one output pixel. Or, set linear, linear from
// the source itself (the smooth picture).
#pragma once

#include <cstdint>
#include <vector>

#include "devices/picture.h"

// A rectangle of pixels: columns left to right, rows top to bottom, each end excluded.
struct PixelArea {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left >= right || top >= bottom; }
};

class SharpScaler {
 public:
  SharpScaler() = default;
  explicit SharpScaler(bool linear) : linear_(linear) {}

  // Writes picture scaled to width x height into out, pitch pixels from row to row.
  void scale(const Picture& picture, int width, int height, std::uint32_t* out, int pitch) {
    scale(picture, width, height, out, pitch, PixelArea{0, 0, width, height});
  }
  // The same, but only the pixels of area (out is still the whole picture's corner).
  void scale(const Picture& picture, int width, int height, std::uint32_t* out, int pitch,
             const PixelArea& area);
  // The pixels of picture scaled to width x height that the source pixels of changed
  // reach: all that can differ when only those changed.
  PixelArea reach(const Picture& picture, int width, int height, const PixelArea& changed);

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
  static void taps(int sourceSize, int outputSize, bool linear, std::vector<Tap>& into);
  // Whether each output pixel across copies one source pixel, k times each.
  bool repeatsAcross() const { return !linear_ && width_ % sourceWidth_ == 0; }
  // The output pixels along one axis that read source pixels from to before.
  static void reachAlong(const std::vector<Tap>& taps, int from, int before, int& start, int& end);
  void plan(const Picture& picture, int width, int height);
  void scaleRow(const std::uint32_t* source, std::uint32_t* out) const;

  std::vector<Tap> columns_, rows_;
  std::vector<int> runs_;                // how many columns start from each source pixel
  std::vector<Edge> edges_;              // the columns with a weight
  std::vector<std::int16_t> edgeLanes_;  // their weights as scaleRow's vector lanes
  bool linear_ = false;
  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<std::uint32_t> upper_, lower_;  // source rows scaled across
  std::vector<std::uint32_t> narrow_;         // two source rows blended, before scaling across
  std::vector<std::uint32_t> blended_;        // those scaled across, when only part is wanted
  int upperRow_ = -1, lowerRow_ = -1;
};

// a and b (0x00RRGGBB) blended with weight/256 of b.
constexpr std::uint32_t blendPixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
  return redBlue | green;
}
