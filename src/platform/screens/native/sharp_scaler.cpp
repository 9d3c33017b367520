// The sharp scaler, with its sample positions worked out once per size.
#include "platform/screens/native/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace {
void blendRow(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
              std::uint32_t* out, int count) {
  for (int x = 0; x < count; ++x) out[x] = blendPixels(a[x], b[x], weight);
}
}  // namespace

void SharpScaler::taps(int sourceSize, int outputSize, std::vector<Tap>& into) {
  const int k = std::max(1, outputSize / sourceSize);
  const std::int64_t middle = static_cast<std::int64_t>(k) * sourceSize;  // the whole-multiple size
  into.resize(static_cast<std::size_t>(outputSize));
  for (int o = 0; o < outputSize; ++o) {
    // The centre of output pixel o on the whole-multiple picture, in 256ths of a pixel,
    // less half a pixel: the left of the two pixels a linear filter blends.
    std::int64_t at =
        ((2 * o + 1) * middle * 256) / (2 * static_cast<std::int64_t>(outputSize)) - 128;
    at = std::clamp<std::int64_t>(at, 0, (middle - 1) * 256);
    const std::int64_t left = at >> 8, right = std::min(left + 1, middle - 1);
    Tap tap{static_cast<int>(left / k), static_cast<int>(right / k),
            static_cast<std::uint32_t>(at & 255)};
    if (tap.first == tap.second) tap.weight = 0;
    into[static_cast<std::size_t>(o)] = tap;
  }
}

void SharpScaler::scaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  if (width_ % sourceWidth_ == 0) {  // a whole multiple across: each pixel repeated
    const int k = width_ / sourceWidth_;
    for (int x = 0; x < sourceWidth_; ++x, out += k) std::fill(out, out + k, source[x]);
    return;
  }
  for (int x = 0; x < width_; ++x) {
    const Tap& t = columns_[static_cast<std::size_t>(x)];
    out[x] =
        t.weight == 0 ? source[t.first] : blendPixels(source[t.first], source[t.second], t.weight);
  }
}

void SharpScaler::scale(const Picture& picture, int width, int height, std::uint32_t* out,
                        int pitch) {
  if (width != width_ || height != height_ || picture.width != sourceWidth_ ||
      picture.height != sourceHeight_) {
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    width_ = width;
    height_ = height;
    taps(sourceWidth_, width_, columns_);
    taps(sourceHeight_, height_, rows_);
    upper_.resize(static_cast<std::size_t>(width));
    lower_.resize(static_cast<std::size_t>(width));
  }
  upperRow_ = lowerRow_ = -1;
  const auto sourceRow = [&](int y) {
    return picture.pixels.data() + static_cast<std::ptrdiff_t>(y) * sourceWidth_;
  };
  for (int y = 0; y < height_; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    // Each source row is scaled across once, when it is first needed.
    if (upperRow_ != t.first) {
      if (lowerRow_ == t.first) {
        upper_.swap(lower_);
        std::swap(upperRow_, lowerRow_);
      } else {
        scaleRow(sourceRow(t.first), upper_.data());
        upperRow_ = t.first;
      }
    }
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (t.weight == 0) {
      std::memcpy(row, upper_.data(), sizeof(std::uint32_t) * static_cast<std::size_t>(width_));
      continue;
    }
    if (lowerRow_ != t.second) {
      scaleRow(sourceRow(t.second), lower_.data());
      lowerRow_ = t.second;
    }
    blendRow(upper_.data(), lower_.data(), t.weight, row, width_);
  }
}
