// The 4:3 picture's place in a screen of any shape: the largest that fits, centred.
#pragma once

struct Letterbox {
  int x, y;  // top left corner
  int width, height;
};

// Width x height pixels (or cells, for a caller that counts in them): the full width
// when its 4:3 height fits, else the full height; the rest split evenly into bars,
// the odd pixel going to the right or the bottom. Either side may round down to 0.
constexpr Letterbox letterbox(int width, int height) {
  Letterbox box{0, 0, width, width * 3 / 4};
  if (box.height > height) {
    box.height = height;
    box.width = height * 4 / 3;
  }
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}
