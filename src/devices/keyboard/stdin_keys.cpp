// Reads keys from standard input without blocking the frame loop.
#include "devices/keyboard/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "devices/keyboard/key_queue.h"
#include "devices/keyboard/pc_scan_codes.h"
#include "devices/keyboard/terminal_state.h"

namespace {
KeyQueue pending;
bool endOfInput = false;

std::string extended(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// The scan code for a cursor or function key's CSI sequence ending in final, or 0.
std::uint8_t csiKey(int parameter, char final) {
  switch (final) {
    case 'A':
      return scanUp;
    case 'B':
      return scanDown;
    case 'C':
      return scanRight;
    case 'D':
      return scanLeft;
    case 'H':
      return scanHome;
    case 'F':
      return scanEnd;
    case 'P':
      return scanF1;
    case 'Q':
      return scanF1 + 1;
    case 'R':
      return scanF1 + 2;
    case 'S':
      return scanF1 + 3;
    case '~':
      break;
    default:
      return 0;
  }
  switch (parameter) {
    case 1:
    case 7:
      return scanHome;
    case 2:
      return scanInsert;
    case 3:
      return scanDelete;
    case 4:
    case 8:
      return scanEnd;
    case 5:
      return scanPageUp;
    case 6:
      return scanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<std::uint8_t>(scanF1 + parameter - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<std::uint8_t>(scanF1 + 5 + parameter - 17);
    case 23:
      return scanF11;
    case 24:
      return scanF12;
    default:
      return 0;
  }
}

// Reads what standard input has now (waiting for something when block is set).
void fill(bool block) {
  if (endOfInput) return;
  const bool terminal = isatty(STDIN_FILENO) == 1;
  if (terminal && !terminalIsOurs(STDIN_FILENO)) return;  // in the background: no keys
  if (terminal) enterRawInput();
  pollfd in{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&in, 1, block ? -1 : 0);
  if (ready < 0 && errno == EINTR) return;
  if (ready <= 0 && !block) return;
  // A terminal is read a burst at a time so escape sequences arrive whole; a pipe
  // or file one byte at a time, leaving the rest for whoever reads after us.
  char bytes[64];
  const ssize_t n = read(STDIN_FILENO, bytes, terminal ? sizeof bytes : 1);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    endOfInput = true;
    return;
  }
  const std::string_view got(bytes, static_cast<std::size_t>(n));
  pending.push(terminal ? translateTerminalInput(got) : std::string(got));
}
}  // namespace

void resetStdinKeys() {
  pending.clear();
  endOfInput = false;
}

std::string translateTerminalInput(std::string_view input) {
  std::string codes;
  std::size_t i = 0;
  while (i < input.size()) {
    const auto c = static_cast<std::uint8_t>(input[i]);
    if (c == 0x7F) {
      codes += '\b';
      ++i;
      continue;
    }
    const char next = i + 1 < input.size() ? input[i + 1] : '\0';
    if (c != 0x1B || next == '\0' || next == '\x1b') {
      codes += static_cast<char>(c);
      ++i;
      continue;
    }
    if (next == '[' || next == 'O') {
      // Parameters, of which only the first (the key) matters; the rest are modifiers.
      std::size_t j = i + 2;
      int key = 0;
      bool first = true;
      for (; j < input.size() && ((input[j] >= '0' && input[j] <= '9') || input[j] == ';'); ++j) {
        if (input[j] == ';')
          first = false;
        else if (first && key < 1000)
          key = key * 10 + (input[j] - '0');
      }
      if (j >= input.size()) break;  // cut off: dropped
      if (const std::uint8_t scan = csiKey(key, input[j])) codes += extended(scan);
      i = j + 1;
      continue;
    }
    if (const std::uint8_t scan = altScanCode(next)) {
      codes += extended(scan);
      i += 2;
      continue;
    }
    codes += '\x1b';
    ++i;
  }
  return codes;
}

bool stdinKeyWaiting() {
  if (pending.empty()) fill(false);
  return !pending.empty();
}

bool stdinAtEnd() { return endOfInput && pending.empty(); }

int stdinReadKey() {
  while (pending.empty()) {
    if (endOfInput) return 0;
    fill(true);
  }
  return pending.waitPop();
}
