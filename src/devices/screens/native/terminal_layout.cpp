// The 4:3 picture's place in the terminal, and the text lines' under it.
#include "devices/screens/native/terminal_layout.h"

#include <algorithm>

#include "devices/screens/native/letterbox.h"

TerminalLayout terminalLayout(int columns, int rows, int textRows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  textRows = std::clamp(textRows, 0, rows - 1);
  const int pictureRows = rows - textRows;
  // Two pixels a cell down; at least 2 rows of them, so only a one-column terminal
  // rounds the height down to 0, and it still gets one pixel.
  const Letterbox box = letterbox(columns, 2 * pictureRows);
  const int height = std::max(box.height, 1);
  const int cellRows = (height + 1) / 2;
  const int top = (pictureRows - cellRows) / 2;
  return TerminalLayout{box.x, top, box.width, height, top + cellRows, textRows};
}
