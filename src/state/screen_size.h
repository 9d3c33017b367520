// The ScreenSize: the page the frame is drawn at, 320x200 or a whole multiple of it.
#pragma once

#include "base/resolution.h"

struct ScreenSize {
  int scale = 1;
  int width = baseScreenWidth;
  int height = baseScreenHeight;

  int pixels() const { return width * height; }
  // log2 of scale (which is a power of two).
  int scaleShift() const { return scale >= 8 ? 3 : scale >= 4 ? 2 : scale >= 2 ? 1 : 0; }
  // The drawable area's margins: a clipped corner has 1 <= x <= width - 1 and
  // 1 <= y <= height - 1 (319 and 199 at 1x). Whole numbers below 2^24, so exact floats.
  float rightMargin() const { return static_cast<float>(width - 1); }
  float bottomMargin() const { return static_cast<float>(height - 1); }
};

// The size of the run: 320x200 unless main sets another scale before the scene starts.
extern ScreenSize screenSize;

// Above 320x200 the frame's faces and per-pixel stages are drawn on this many threads
// (QUORVANE_THREADS, 1 to maxDrawThreads), each the rows of one band of the page; 320x200
// always takes one.
constexpr int maxDrawThreads = 8;
extern int drawThreads;

// The row bands of the run's frames: drawThreads (held to 1 .. maxDrawThreads) above
// 320x200, 1 at 320x200.
int rowBandCount();
// The first row of band k of count; band k holds rows [rowBandTop(k, count),
// rowBandTop(k + 1, count)), so the bands split the page's rows evenly and in order.
inline int rowBandTop(int k, int count) { return screenSize.height * k / count; }

// 320x200 times scale (1, 2, 4 or 8).
inline ScreenSize screenSizeOfScale(int scale) {
  return {scale, baseScreenWidth * scale, baseScreenHeight * scale};
}
