// The 4:3 picture's place in the terminal.
#include "platform/screens/native/terminal_layout.h"

#include <algorithm>

TerminalLayout terminalLayout(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  int width = columns;
  int height = std::max(width * 3 / 4, 1);
  // In 80x24 cells, 80x60 pixels exceed the 48 available, so the picture becomes 64x48 at left 8,
  // top 0.
  if (height > 2 * rows) {
    height = 2 * rows;
    width = std::max(height * 4 / 3, 1);
  }
  // An odd height takes a whole last row.
  const int cellRows = (height + 1) / 2;
  return TerminalLayout{(columns - width) / 2, (rows - cellRows) / 2, width, height};
}
