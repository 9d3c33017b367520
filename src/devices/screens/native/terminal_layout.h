// Where the picture goes in a terminal: half-block characters give two square-ish pixels a cell.
#pragma once

struct TerminalLayout {
  int left;       // first column, from 0
  int top;        // first row, from 0
  int columns;    // picture width in characters = in pixels
  int pixelRows;  // picture height in half-character pixels (two per row)
  int textTop;    // first row of the text lines, just under the picture, from 0
  int textRows;   // text lines shown: as many as asked while the picture keeps a row
};

// The largest 4:3 picture that fits columns x rows cells (a cell twice as tall as it
// is wide), centred, with textRows lines of text under it: the picture fits the rows
// the text leaves, and the text gives way first on a terminal too short for both.
TerminalLayout terminalLayout(int columns, int rows, int textRows = 0);
