// The picture modes: where each puts the picture on screens from 1280x720 to 3840x2160,
// and the pixels the CPU scaler then makes (uniform blocks of frame colours, or blends).
#include "devices/screens/native/picture_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "devices/screens/native/sharp_scaler.h"

namespace {
const char* nameOf(PictureMode mode) {
  switch (mode) {
    case PictureMode::sharp:
      return "sharp";
    case PictureMode::pixel:
      return "pixel";
    case PictureMode::square:
      return "square";
    default:
      return "smooth";
  }
}

struct LayoutCase {
  PictureMode mode;
  int width, height;
  std::array<int, 6> expected;  // x, y, width, height, block width, block height
  Scaling scaling;
};

// 320x200 frames on the screens people have: pixel blocks are 5x6 (4:3 exactly) where
// 1600x1200 fits, 4x5 on 1080 lines, and the nearest shape where no block is within 0.05
// of 1.2 (720 and 768 lines: 3x3, 900 lines: 3x4).
TEST(PictureLayout, EachModeOnCommonScreens) {
  const LayoutCase cases[] = {
      {PictureMode::sharp, 1280, 720, {160, 0, 960, 720, 0, 0}, Scaling::sharp},
      {PictureMode::pixel, 1280, 720, {160, 60, 960, 600, 3, 3}, Scaling::blocks},
      {PictureMode::square, 1280, 720, {160, 60, 960, 600, 3, 3}, Scaling::blocks},
      {PictureMode::smooth, 1280, 720, {160, 0, 960, 720, 0, 0}, Scaling::linear},
      {PictureMode::pixel, 1366, 768, {203, 84, 960, 600, 3, 3}, Scaling::blocks},
      {PictureMode::pixel, 1600, 900, {320, 50, 960, 800, 3, 4}, Scaling::blocks},
      {PictureMode::square, 1600, 900, {160, 50, 1280, 800, 4, 4}, Scaling::blocks},
      {PictureMode::sharp, 1920, 1080, {240, 0, 1440, 1080, 0, 0}, Scaling::sharp},
      {PictureMode::pixel, 1920, 1080, {320, 40, 1280, 1000, 4, 5}, Scaling::blocks},
      {PictureMode::square, 1920, 1080, {160, 40, 1600, 1000, 5, 5}, Scaling::blocks},
      {PictureMode::pixel, 1920, 1200, {160, 0, 1600, 1200, 5, 6}, Scaling::blocks},
      {PictureMode::pixel, 2560, 1440, {480, 120, 1600, 1200, 5, 6}, Scaling::blocks},
      {PictureMode::square, 2560, 1440, {160, 20, 2240, 1400, 7, 7}, Scaling::blocks},
      {PictureMode::smooth, 2560, 1440, {320, 0, 1920, 1440, 0, 0}, Scaling::linear},
      {PictureMode::pixel, 3840, 2160, {1120, 480, 1600, 1200, 5, 6}, Scaling::blocks},
      {PictureMode::square, 3840, 2160, {320, 80, 3200, 2000, 10, 10}, Scaling::blocks},
      {PictureMode::sharp, 3840, 2160, {480, 0, 2880, 2160, 0, 0}, Scaling::sharp},
      {PictureMode::pixel, 3200, 2400, {0, 0, 3200, 2400, 10, 12}, Scaling::blocks},
      // Smaller than the frame: no whole block fits, so the picture is sharp-scaled down.
      {PictureMode::pixel, 300, 200, {17, 0, 266, 200, 0, 0}, Scaling::sharp},
      {PictureMode::square, 320, 199, {27, 0, 265, 199, 0, 0}, Scaling::sharp},
  };
  for (const LayoutCase& c : cases) {
    const PictureLayout got = pictureLayout(c.mode, c.width, c.height, 320, 200);
    EXPECT_EQ(
        (std::array<int, 6>{got.x, got.y, got.width, got.height, got.blockWidth, got.blockHeight}),
        c.expected)
        << nameOf(c.mode) << " at " << c.width << "x" << c.height;
    EXPECT_EQ(got.scaling, c.scaling) << nameOf(c.mode) << " at " << c.width << "x" << c.height;
  }
  // A 640x480 frame is 4:3 already: its blocks are square.
  const PictureLayout vga = pictureLayout(PictureMode::pixel, 1920, 1080, 640, 480);
  EXPECT_EQ((std::array<int, 2>{vga.blockWidth, vga.blockHeight}), (std::array<int, 2>{2, 2}));
}

// Across every window size from 1280x720 to 3840x2160 (in steps of 16 by 9 pixels and
// at every height of one width), pixel mode's block fits, is centred, is 5n x 6n when 5x6
// fits, and else within 0.05 of 1.2 whenever any fitting block is, none larger being so.
TEST(PictureLayout, PixelBlocksKeepTheShapeAtEveryWindowSize) {
  std::vector<std::array<int, 2>> sizes;
  for (int w = 1280, h = 720; w <= 3840; w += 16, h += 9) sizes.push_back({w, h});
  for (int h = 720; h <= 2160; ++h) sizes.push_back({1920, h});
  for (const auto& [width, height] : sizes) {
    const PictureLayout got = pictureLayout(PictureMode::pixel, width, height, 320, 200);
    const std::string where = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_EQ(got.scaling, Scaling::blocks) << where;
    const int bw = got.blockWidth, bh = got.blockHeight;
    ASSERT_EQ(got.width, 320 * bw) << where;
    ASSERT_EQ(got.height, 200 * bh) << where;
    ASSERT_LE(got.width, width) << where;
    ASSERT_LE(got.height, height) << where;
    ASSERT_EQ(got.x, (width - got.width) / 2) << where;
    ASSERT_EQ(got.y, (height - got.height) / 2) << where;
    const int mostAcross = width / 320, mostDown = height / 200;
    if (mostAcross >= 5 && mostDown >= 6) {
      ASSERT_EQ(bw * 6, bh * 5) << where;
      ASSERT_TRUE(bw + 5 > mostAcross || bh + 6 > mostDown) << where << ": a larger 5x6 fits";
      continue;
    }
    bool anyClose = false;
    long largestClose = 0;
    for (int w = 1; w <= mostAcross; ++w) {
      for (int h = 1; h <= mostDown; ++h) {
        if (std::abs(static_cast<double>(h) / w - 1.2) <= 0.05 + 1e-12) {
          anyClose = true;
          largestClose = std::max(largestClose, static_cast<long>(w) * h);
        }
      }
    }
    if (anyClose) {
      EXPECT_LE(std::abs(static_cast<double>(bh) / bw - 1.2), 0.05 + 1e-12) << where;
      EXPECT_EQ(static_cast<long>(bw) * bh, largestClose) << where;
    }
  }
}
}  // namespace

namespace {
// A frame with every pixel different in every channel, so a misplaced pixel shows.
Picture noisyFrame() {
  Picture p{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u >> 5) & 0xFFFFFF;
  return p;
}

std::vector<std::uint32_t> scaledFor(const PictureLayout& layout, const Picture& frame) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(layout.width) *
                                 static_cast<std::size_t>(layout.height));
  SharpScaler scaler(layout.scaling == Scaling::linear);
  scaler.scale(frame, layout.width, layout.height, out.data(), layout.width);
  return out;
}

constexpr std::array<std::array<int, 2>, 7> screens = {{{1280, 720},
                                                        {1366, 768},
                                                        {1600, 900},
                                                        {1920, 1080},
                                                        {2560, 1440},
                                                        {3440, 1440},
                                                        {3840, 2160}}};

// Pixel and square modes: every output pixel is the frame pixel its block covers, so
// each block is uniform and every colour on screen is a colour of the frame.
TEST(PictureModes, BlocksAreUniformFrameColours) {
  const Picture frame = noisyFrame();
  for (const PictureMode mode : {PictureMode::pixel, PictureMode::square}) {
    for (const auto& [width, height] : screens) {
      const PictureLayout layout = pictureLayout(mode, width, height, 320, 200);
      const auto out = scaledFor(layout, frame);
      long wrong = 0;
      for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x) {
          const std::uint32_t want = frame.pixels[static_cast<std::size_t>(
              (y / layout.blockHeight) * 320 + x / layout.blockWidth)];
          wrong += out[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width) +
                       static_cast<std::size_t>(x)] != want;
        }
      }
      EXPECT_EQ(wrong, 0) << nameOf(mode) << " at " << width << "x" << height;
    }
  }
}

// Sharp and smooth fill a 4:3 rectangle; sharp blends only next to a source pixel edge,
// smooth blends throughout, as a linear filter
// computed here in doubles does, to within 3 steps of a channel (the scaler's weights are
// 256ths of a pixel, and each of its two blends rounds down).
TEST(PictureModes, SharpAndSmoothAreFourByThreeAndBlendAsTheySay) {
  const Picture frame = noisyFrame();
  const std::set<std::uint32_t> colours(frame.pixels.begin(), frame.pixels.end());
  for (const auto& [width, height] : screens) {
    const std::string where = std::to_string(width) + "x" + std::to_string(height);
    const PictureLayout sharp = pictureLayout(PictureMode::sharp, width, height, 320, 200);
    const PictureLayout smooth = pictureLayout(PictureMode::smooth, width, height, 320, 200);
    EXPECT_EQ(sharp.height, height) << where;
    EXPECT_EQ(sharp.width, height * 4 / 3) << where;
    EXPECT_EQ((std::array<int, 4>{smooth.x, smooth.y, smooth.width, smooth.height}),
              (std::array<int, 4>{sharp.x, sharp.y, sharp.width, sharp.height}))
        << where;
    const auto sharpPixels = scaledFor(sharp, frame);
    long framePixels = 0;
    for (const std::uint32_t p : sharpPixels) framePixels += colours.count(p);
    const auto smoothPixels = scaledFor(smooth, frame);
    long smoothFramePixels = 0;
    for (const std::uint32_t p : smoothPixels) smoothFramePixels += colours.count(p);
    // Sharp keeps the frame's colours inside each source pixel (over 40 % of the picture
    // even at 1366x768, where the edges are closest); smooth keeps almost none of them.
    EXPECT_GT(framePixels * 5, static_cast<long>(sharpPixels.size()) * 2) << where;
    EXPECT_LT(smoothFramePixels * 20, static_cast<long>(smoothPixels.size())) << where;
    int worst = 0;
    const auto source = [&](int x, int y, int shift) {
      x = std::clamp(x, 0, 319);
      y = std::clamp(y, 0, 199);
      return static_cast<double>(frame.pixels[static_cast<std::size_t>(y * 320 + x)] >> shift &
                                 255);
    };
    for (int y = 0; y < smooth.height; y += 7) {
      const double sy = std::clamp((y + 0.5) * 200 / smooth.height - 0.5, 0.0, 199.0);
      const int y0 = static_cast<int>(sy);
      const double fy = sy - y0;
      for (int x = 0; x < smooth.width; x += 5) {
        const double sx = std::clamp((x + 0.5) * 320 / smooth.width - 0.5, 0.0, 319.0);
        const int x0 = static_cast<int>(sx);
        const double fx = sx - x0;
        const std::uint32_t got =
            smoothPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(smooth.width) +
                         static_cast<std::size_t>(x)];
        for (const int shift : {0, 8, 16}) {
          const double want =
              (source(x0, y0, shift) * (1 - fx) + source(x0 + 1, y0, shift) * fx) * (1 - fy) +
              (source(x0, y0 + 1, shift) * (1 - fx) + source(x0 + 1, y0 + 1, shift) * fx) * fy;
          worst =
              std::max(worst, static_cast<int>(std::lround(std::abs(want - (got >> shift & 255)))));
        }
      }
    }
    EXPECT_LE(worst, 3) << where << ": smooth is a linear filter of the frame";
  }
}

// The smooth picture redrawn only where a change reaches is the whole new picture.
TEST(PictureModes, SmoothRedrawsOnlyWhatAChangeReaches) {
  Picture before = noisyFrame();
  Picture after = before;
  for (int y = 60; y < 64; ++y) {
    for (int x = 100; x < 103; ++x) after.pixels[static_cast<std::size_t>(y * 320 + x)] ^= 0x808080;
  }
  const PictureLayout layout = pictureLayout(PictureMode::smooth, 1920, 1080, 320, 200);
  SharpScaler scaler(true);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(layout.width * layout.height));
  scaler.scale(before, layout.width, layout.height, out.data(), layout.width);
  const PixelArea reached = scaler.reach(after, layout.width, layout.height, {100, 60, 103, 64});
  scaler.scale(after, layout.width, layout.height, out.data(), layout.width, reached);
  EXPECT_TRUE(out == scaledFor(layout, after));
  EXPECT_LT(reached.right - reached.left, 40);
}
}  // namespace
