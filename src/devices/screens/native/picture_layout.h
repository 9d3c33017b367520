// Where and how the picture goes in a drawable area, for each picture mode.
#pragma once

#include "devices/screens/screen_settings.h"

// How the pixels inside the picture's rectangle are made from the source.
enum class Scaling {
  sharp,   // nearest to the largest whole multiple, then linear: blends only at edges
  blocks,  // each source pixel a uniform block of blockWidth x blockHeight
  linear,  // linear all the way
};

struct PictureLayout {
  int x = 0, y = 0;  // top left corner in the area
  int width = 0, height = 0;
  Scaling scaling = Scaling::sharp;
  int blockWidth = 0, blockHeight = 0;  // blocks only
};

// The whole-number block of pixel mode for a sourceWidth x sourceHeight picture shown at
// 4:3 in an area of width x height: the block shape that makes 4:3 exactly (5x6 for
// 320x200), at the largest multiple that fits; when none fits, the largest block whose
// height:width is within 0.05 of that shape's (4x5 on 1080 lines); when none is, the
// nearest in shape, then the largest. 0x0 when the area is smaller than the picture.
struct Block {
  int width = 0, height = 0;
};
Block pixelBlock(int width, int height, int sourceWidth, int sourceHeight);

// The picture's place and scaling in an area of width x height. Sharp and smooth fill the
// largest 4:3 rectangle (letterbox); pixel takes pixelBlock, square the largest k x k
// block; both centred, and sharp where the area is smaller than the picture.
PictureLayout pictureLayout(PictureMode mode, int width, int height, int sourceWidth,
                            int sourceHeight);
