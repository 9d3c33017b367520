// Stills at a larger size: whole blocks that sample back to the exact frame.
#include "devices/capture/native/still_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
// Horizontal neighbours always get different 24-bit colours, so a block that is one pixel too wide
// or shifted sideways shows up in the comparison.
Picture noisyFrame(int width, int height) {
  Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  for (std::size_t i = 0; i < p.pixels.size(); ++i)
    p.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u >> 7) & 0xFFFFFF;
  return p;
}

// The frame read back from a still of blocks: each block's top left pixel, and whether
// every block was uniform.
Picture sampledBack(const Picture& still, int width, int height, bool& uniform) {
  // Needs a still whose sides are whole multiples of the frame's; a remainder would let x / across
  // reach width and index the wrong pixel. For 1600x1200 from 320x200 the blocks are 5x6, so still
  // pixel (7, 13) belongs to frame pixel (1, 2).
  const int across = still.width / width, down = still.height / height;
  Picture frame{width, height,
                std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  uniform = true;
  for (int y = 0; y < still.height; ++y) {
    for (int x = 0; x < still.width; ++x) {
      const std::uint32_t p = still.pixels[static_cast<std::size_t>(y * still.width + x)];
      std::uint32_t& into = frame.pixels[static_cast<std::size_t>((y / down) * width + x / across)];
      // Row by row, a block's top left pixel comes before its others, so into is already set when
      // they are compared with it.
      if (x % across == 0 && y % down == 0) {
        into = p;
      } else {
        uniform = uniform && p == into;
      }
    }
  }
  return frame;
}

TEST(StillPicture, EnlargedStillsSampleBackToTheExactFrame) {
  struct Case {
    int frameWidth, frameHeight;
    StillSize size;
  };
  // Blocks of 5x6, 10x12, 20x24 and 5x6 again for the tiny frame; only 640x480 fails to divide its
  // size, as 1600 % 640 is 320.
  for (const Case& c :
       {Case{320, 200, {1600, 1200}}, Case{320, 200, {3200, 2400}}, Case{320, 200, {6400, 4800}},
        Case{640, 480, {1600, 1200}}, Case{3, 2, {15, 12}}}) {
    const Picture frame = noisyFrame(c.frameWidth, c.frameHeight);
    Picture enlarged;
    const Picture& still = stillPicture(frame, c.size, enlarged);
    const std::string what = std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) +
                             " at " + std::to_string(c.size.width) + "x" +
                             std::to_string(c.size.height);
    if (c.size.width % c.frameWidth != 0 || c.size.height % c.frameHeight != 0) {
      EXPECT_EQ(&still, &frame) << what << ": a frame that does not divide the size stays as it is";
      continue;
    }
    // Fatal checks, since sampledBack indexes the pixels by these dimensions.
    ASSERT_EQ(still.width, c.size.width) << what;
    ASSERT_EQ(still.height, c.size.height) << what;
    ASSERT_EQ(still.pixels.size(), static_cast<std::size_t>(still.width * still.height)) << what;
    bool uniform = false;
    EXPECT_TRUE(sampledBack(still, c.frameWidth, c.frameHeight, uniform).pixels == frame.pixels)
        << what;
    EXPECT_TRUE(uniform) << what << ": every block one colour";
  }
  const Picture frame = noisyFrame(320, 200);
  Picture enlarged;
  EXPECT_EQ(&stillPicture(frame, StillSize{}, enlarged), &frame) << "the default is the frame";
  // Blocks of 1x1 would hold equal pixels, so only the address shows that no copy was made.
  EXPECT_EQ(&stillPicture(frame, StillSize{320, 200}, enlarged), &frame);
}
}  // namespace
