// Translation of the page's key events to the codes a PC console reports.
#include "devices/keyboard/web/web_keys.h"

#include <cstdint>

#include "devices/keyboard/pc_scan_codes.h"

namespace {
std::string extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct NamedScanCode {
  std::string_view code;
  std::uint8_t scan;
};
// Keys without a character code; F12 is left out, as in the window.
constexpr NamedScanCode noCharacterKeys[] = {
    {"F1", scanF1},
    {"F2", scanF1 + 1},
    {"F3", scanF1 + 2},
    {"F4", scanF1 + 3},
    {"F5", scanF1 + 4},
    {"F6", scanF1 + 5},
    {"F7", scanF1 + 6},
    {"F8", scanF1 + 7},
    {"F9", scanF1 + 8},
    {"F10", scanF1 + 9},
    {"F11", scanF11},
    {"ArrowUp", scanUp},
    {"ArrowDown", scanDown},
    {"ArrowLeft", scanLeft},
    {"ArrowRight", scanRight},
    {"Home", scanHome},
    {"End", scanEnd},
    {"PageUp", scanPageUp},
    {"PageDown", scanPageDown},
    {"Insert", scanInsert},
    {"Delete", scanDelete},
};

// The character of a letter or digit key ("KeyA" is 'a', "Digit1" is '1'), or 0.
char letterOrDigit(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  return 0;
}
}  // namespace

std::string pageKeyCodes(const PageKey& key) {
  const char letter = letterOrDigit(key.code);
  if (key.alt && letter != 0) return extended(altScanCode(letter));
  if (key.ctrl && letter >= 'a' && letter <= 'z')
    return std::string(1, static_cast<char>(letter - 'a' + 1));
  if (key.code == "Escape") return "\x1b";
  if (key.code == "Enter" || key.code == "NumpadEnter") return "\r";
  if (key.code == "Backspace") return "\b";
  if (key.code == "Tab") return key.shift ? extended(0x0F) : std::string("\t");
  for (const NamedScanCode& named : noCharacterKeys) {
    if (named.code == key.code) return extended(named.scan);
  }
  // Text: what the key types, when Ctrl or Alt do not make it a command.
  if (key.ctrl || key.alt || key.key.size() != 1) return {};
  const char c = key.key[0];
  return c >= 0x20 && c < 0x7F ? std::string(1, c) : std::string();
}
