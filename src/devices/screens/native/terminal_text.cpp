// Record mode's status line and key help for the terminal.
#include "devices/screens/native/terminal_text.h"

#include <algorithm>

#include "devices/screens/record_title.h"

std::vector<std::string> terminalTextLines(std::string_view title, bool keyHelpShown) {
  if (!title.starts_with(recordTitlePrefix)) return {};
  std::vector<std::string> lines{std::string(title)};
  if (keyHelpShown) lines.emplace_back(recordKeyHelp);
  return lines;
}

std::string terminalTextLine(std::string_view text, int columns) {
  std::string line(text.substr(0, static_cast<std::size_t>(std::max(columns, 0))));
  for (char& c : line) {
    if (c < ' ' || c > '~') c = '?';
  }
  return line;
}
