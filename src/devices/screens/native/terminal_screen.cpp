// The terminal screen: the picture in 24-bit colour half-block characters, at most 30
// times a second, on the terminal's alternate screen; in record mode the title and the
// key help on text lines under it.
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/file_writes.h"
#include "devices/keyboard/terminal_state.h"
#include "devices/screens/native/terminal_layout.h"
#include "devices/screens/native/terminal_text.h"
#include "devices/screens/video_screen.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto updateInterval = std::chrono::microseconds(1'000'000 / 30);

void appendColour(std::string& out, const char* ground, std::uint32_t rgb) {
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%s;2;%u;%u;%u", ground, (rgb >> 16) & 0xFF,
                              (rgb >> 8) & 0xFF, rgb & 0xFF);
  out.append(text, static_cast<std::size_t>(n));
}

class TerminalScreen final : public VideoScreen {
 public:
  // The alternate screen is taken at the first picture, so messages written between
  // the mode set and the first flip stay on the console.
  bool open(int, int, std::string&) override {
    enterRawInput();
    lastUpdate_.reset();
    columns_ = rows_ = textRows_ = -1;
    return true;
  }

  void close() override { leavePictureScreen(); }

  void show(const Picture& picture) override {
    const Clock::time_point now = Clock::now();
    if (lastUpdate_ && now - *lastUpdate_ < updateInterval) return;
    lastUpdate_ = now;
    enterPictureScreen();
    draw(picture);
  }

  void setTitle(const std::string& title) override { title_ = title; }
  // The key help toggle is a key record mode passes over, so the program sees no change.
  void characterRead(char c) override {
    if (c == keyHelpToggle) keyHelpShown_ = !keyHelpShown_;
  }
  bool pacesRetraces() const override { return true; }
  bool wantsPictures() const override { return true; }
  KeyQueue* keyboard() override { return nullptr; }

 private:
  void draw(const Picture& picture) {
    winsize size{};
    int columns = 80, rows = 24;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns = size.ws_col;
      rows = size.ws_row;
    }
    const std::vector<std::string> text = terminalTextLines(title_, keyHelpShown_, columns);
    const TerminalLayout layout = terminalLayout(columns, rows, static_cast<int>(text.size()));
    out_.clear();
    if (columns != columns_ || rows != rows_ || layout.textRows != textRows_) {
      out_ += "\x1b[0m\x1b[2J";  // the old picture goes
    }
    columns_ = columns;
    rows_ = rows;
    textRows_ = layout.textRows;
    for (int cell = 0; cell * 2 < layout.pixelRows; ++cell) {
      char move[24];
      const int n =
          std::snprintf(move, sizeof move, "\x1b[%d;%dH", layout.top + cell + 1, layout.left + 1);
      out_.append(move, static_cast<std::size_t>(n));
      std::int64_t foreground = -1, background = -1;  // the colours in force, -1 unknown
      const auto sourceRow = [&](int y) {
        return static_cast<std::int64_t>(y) * picture.height / layout.pixelRows;
      };
      const std::uint32_t* upper = picture.pixels.data() + sourceRow(cell * 2) * picture.width;
      const int lowerY = cell * 2 + 1 < layout.pixelRows ? cell * 2 + 1 : cell * 2;
      const std::uint32_t* lower = picture.pixels.data() + sourceRow(lowerY) * picture.width;
      for (int x = 0; x < layout.columns; ++x) {
        const std::int64_t column = static_cast<std::int64_t>(x) * picture.width / layout.columns;
        const std::uint32_t top = upper[column], bottom = lower[column];
        if (top != foreground || bottom != background) {
          out_ += "\x1b[";
          if (top != foreground) appendColour(out_, "38", top);
          if (top != foreground && bottom != background) out_ += ';';
          if (bottom != background) appendColour(out_, "48", bottom);
          out_ += 'm';
          foreground = top;
          background = bottom;
        }
        out_ += "\xe2\x96\x80";  // upper half block: foreground above, background below
      }
      out_ += "\x1b[0m";
    }
    // Each text line from the first column, the rest of the row cleared behind it.
    for (int line = 0; line < layout.textRows; ++line) {
      char move[24];
      const int n = std::snprintf(move, sizeof move, "\x1b[%d;1H", layout.textTop + line + 1);
      out_.append(move, static_cast<std::size_t>(n));
      out_ += terminalTextLine(text[static_cast<std::size_t>(line)], columns);
      out_ += "\x1b[K";
    }
    writeAll(STDOUT_FILENO, out_);
  }

  std::optional<Clock::time_point> lastUpdate_;
  int columns_ = -1, rows_ = -1, textRows_ = -1;  // the layout drawn last
  std::string title_;
  bool keyHelpShown_ = true;
  std::string out_;
};
}  // namespace

std::unique_ptr<VideoScreen> makeTerminalScreen() { return std::make_unique<TerminalScreen>(); }
