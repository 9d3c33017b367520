// Record mode's status line and key help for the terminal, wrapped to its width.
#include "devices/screens/native/terminal_text.h"

#include <algorithm>
#include <cctype>

#include "devices/screens/record_title.h"

namespace {
// text split at each separator.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string_view::npos ? next : next - at));
    if (next == std::string_view::npos) return parts;
    at = next + separator.size();
  }
}

// part split before each space that a letter follows: "x 0.5 y -2" into "x 0.5", "y -2".
std::vector<std::string_view> pairs(std::string_view part) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 1; i + 1 < part.size(); ++i) {
    if (part[i] == ' ' && std::isalpha(static_cast<unsigned char>(part[i + 1])) != 0) {
      pieces.push_back(part.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(part.substr(start));
  return pieces;
}

// The parts laid greedily onto lines of columns at most, separator between two on a
// line; a part wider than a line goes as its pairs, a space between them.
std::vector<std::string> wrap(std::string_view text, std::string_view separator, int columns) {
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string line;
  const auto add = [&](std::string_view piece, std::string_view joint) {
    if (!line.empty() && line.size() + joint.size() + piece.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += joint;
    line += piece;
  };
  for (const std::string_view part : split(text, separator)) {
    if (part.size() <= width) {
      add(part, separator);
      continue;
    }
    bool first = true;
    for (const std::string_view piece : pairs(part)) {
      add(piece, first ? separator : std::string_view(" "));
      first = false;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
}  // namespace

std::vector<std::string> terminalTextLines(std::string_view title, bool keyHelpShown, int columns) {
  if (!title.starts_with(recordTitlePrefix)) return {};
  std::vector<std::string> lines = wrap(title, " - ", columns);
  if (keyHelpShown) {
    for (std::string& line : wrap(recordKeyHelp, "  ", columns)) lines.push_back(std::move(line));
  }
  return lines;
}

std::string terminalTextLine(std::string_view text, int columns) {
  std::string line(text.substr(0, static_cast<std::size_t>(std::max(columns, 0))));
  for (char& c : line) {
    if (c < ' ' || c > '~') c = '?';
  }
  return line;
}
