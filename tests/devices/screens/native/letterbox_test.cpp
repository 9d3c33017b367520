// The 4:3 picture's place in screens of every shape.
#include "devices/screens/native/letterbox.h"

#include <gtest/gtest.h>

#include <array>

namespace {
TEST(Letterbox, LargestCentredFourByThreeRectangle) {
  struct Case {
    int width, height;
    Letterbox expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},        // exactly 4:3: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {1000, 700, {33, 0, 933, 700}},      // the width rounds down, the odd pixel goes right
      {1, 1, {0, 0, 1, 0}},                // too small for a whole 4:3 pixel row
  };
  for (const Case& c : cases) {
    const Letterbox got = letterbox(c.width, c.height);
    EXPECT_EQ((std::array<int, 4>{got.x, got.y, got.width, got.height}),
              (std::array<int, 4>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
        << c.width << "x" << c.height;
  }
}
}  // namespace
