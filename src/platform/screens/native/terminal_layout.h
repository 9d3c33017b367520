// Where the picture goes in a terminal: half-block characters give two square-ish pixels a cell.
#pragma once

struct TerminalLayout {
  int left;       // first column, from 0
  int top;        // first row, from 0
  int columns;    // picture width in characters = in pixels
  int pixelRows;  // picture height in half-character pixels (two per row)
};

// The largest 4:3 picture that fits columns x rows cells (a cell twice as tall as it
// is wide), centred.
TerminalLayout terminalLayout(int columns, int rows);
