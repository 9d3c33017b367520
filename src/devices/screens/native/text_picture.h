// Lines of text as a picture: a 5x7 font in cells of 6x9 pixels, for the window's band.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/screens/video_screen.h"

constexpr int textCellWidth = 6, textCellHeight = 9;

// The rows of the glyph of c, top first, the leftmost pixel in bit 4; a byte that is not
// printable ASCII gets the glyph of '?'.
const std::uint8_t* glyphRows(char c);

// lines drawn in colour (0x00RRGGBB) on black, one row of cells a line, the picture as
// wide as the longest line; empty for no lines.
Picture textPicture(const std::vector<std::string>& lines, std::uint32_t colour);

// Record mode's band of text under the picture in a window's drawable area of width x
// height: the lines the terminal shows under its picture (the status, and the key help
// while shown), at a whole scale that gives 80 columns where the width has room (at most
// 3 times), the picture's area above it. No lines (pictureHeight the whole height) for any
// other title, or where the picture would keep fewer than 200 rows.
struct TextBand {
  std::vector<std::string> lines;
  int scale = 1;
  int x = 0, y = 0;       // the text's top left corner
  int pictureHeight = 0;  // the rows left to the picture, from the top
};
TextBand textBand(const std::string& title, bool keyHelpShown, int width, int height);
