// Translation of SDL key events to the codes a PC console reports.
#include "devices/keyboard/native/window_keys.h"

#include <cstring>
#include <string_view>

#include "devices/keyboard/pc_scan_codes.h"

namespace {
// Turns SDL events into console key codes, and a test string into SDL events. A key press goes
// through keyDownCodes(), which gives nothing for plain characters; those come from the text event
// through textInputCodes(), so a character is not reported twice. For injection,
// parseInjectedKeys() checks the string and injectedKeyEvents() builds the events for each name.
std::string extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The scan code of a key without a character code, or 0.
std::uint8_t noCharacterScanCode(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    // SDL numbers F1 to F10 in a row, as the scan codes are: F3 gives 3Bh + 2 = 3Dh. F11 and F12
    // do not continue that run.
    return static_cast<std::uint8_t>(scanF1 + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_F11:
      return scanF11;
    case SDL_SCANCODE_F12:
      return scanF12;
    case SDL_SCANCODE_UP:
      return scanUp;
    case SDL_SCANCODE_DOWN:
      return scanDown;
    case SDL_SCANCODE_LEFT:
      return scanLeft;
    case SDL_SCANCODE_RIGHT:
      return scanRight;
    case SDL_SCANCODE_HOME:
      return scanHome;
    case SDL_SCANCODE_END:
      return scanEnd;
    case SDL_SCANCODE_PAGEUP:
      return scanPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return scanPageDown;
    case SDL_SCANCODE_INSERT:
      return scanInsert;
    case SDL_SCANCODE_DELETE:
      return scanDelete;
    default:
      return 0;
  }
}

// The character of a letter or digit key, or 0.
char letterOrDigit(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
  // SDL places 0 after 9, so it falls outside the run from 1.
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}
}  // namespace

// The order of the tests decides: left Alt wins over Ctrl, so Ctrl+Alt+A gives 0 and 1Eh, not 01h.
// Both set swallowsText, as the same press may also raise a text event.
WindowKeyCodes keyDownCodes(SDL_Scancode scancode, Uint16 modifiers) {
  const char key = letterOrDigit(scancode);
  // Right Alt may be AltGr, which types characters of its own.
  if ((modifiers & KMOD_LALT) != 0 && key != 0) return {extended(altScanCode(key)), true};
  if ((modifiers & KMOD_CTRL) != 0 && key >= 'a' && key <= 'z')
    return {std::string(1, static_cast<char>(key - 'a' + 1)), true};
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return {"\x1b", false};
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return {"\r", false};
    case SDL_SCANCODE_BACKSPACE:
      return {"\b", false};
    case SDL_SCANCODE_TAB:
      // Shift+Tab has no character code, so it is sent as 0 and its scan code.
      return {(modifiers & KMOD_SHIFT) != 0 ? extended(0x0F) : std::string("\t"), false};
    default:
      break;
  }
  if (const std::uint8_t scan = noCharacterScanCode(scancode)) return {extended(scan), false};
  return {};
}

std::string textInputCodes(const char* utf8) {
  std::string codes;
  for (const char* c = utf8; *c != '\0'; ++c) {
    // The bytes of a non-ASCII character are all 80h or above and fail this test whether char is
    // signed or not: C3h A9h adds nothing.
    if (*c >= 0x20 && *c < 0x7F) codes += *c;
  }
  return codes;
}

namespace {
constexpr std::string_view dropPrefix = "Drop=";
bool isDroppedFile(const std::string& name) {
  // The size must exceed the prefix, so a drop without a path does not count.
  return name.size() > dropPrefix.size() && name.compare(0, dropPrefix.size(), dropPrefix) == 0;
}
}  // namespace

std::optional<std::vector<InjectedKey>> parseInjectedKeys(const std::string& text,
                                                          std::string& error) {
  // "3:a,F12;10:Close" gives {3, a}, {3, F12} and {10, Close}. A name ends at the next comma or
  // semicolon, a dropped path included.
  std::vector<InjectedKey> keys;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string group = text.substr(start, end - start);
    const std::size_t colon = group.find(':');
    int after = 0;
    // One to six digits, so the count is at most 999999 and cannot overflow an int.
    bool valid = colon != std::string::npos && colon > 0 && colon <= 6;
    for (std::size_t i = 0; valid && i < colon; ++i) {
      valid = group[i] >= '0' && group[i] <= '9';
      after = after * 10 + (group[i] - '0');
    }
    if (!valid) {
      error = "QUORVANE_INJECT_KEYS: \"" + group + "\" is not PICTURES:KEY,KEY";
      return std::nullopt;
    }
    std::size_t nameStart = colon + 1;
    // Reaching group.size() is allowed so that an empty name, as in "5:" or "5:a,", is looked up
    // and rejected.
    while (nameStart <= group.size()) {
      std::size_t nameEnd = group.find(',', nameStart);
      if (nameEnd == std::string::npos) nameEnd = group.size();
      const std::string name = group.substr(nameStart, nameEnd - nameStart);
      if (name.size() != 1 && name != "Close" && !isDroppedFile(name) &&
          SDL_GetScancodeFromName(name.c_str()) == SDL_SCANCODE_UNKNOWN) {
        error = "QUORVANE_INJECT_KEYS: no key is named \"" + name + "\"";
        return std::nullopt;
      }
      keys.push_back(InjectedKey{after, name});
      nameStart = nameEnd + 1;
    }
    // One final semicolon is accepted, since start then equals the text's size; an empty group in
    // the middle has no colon and is an error.
    start = end + 1;
  }
  return keys;
}

std::vector<SDL_Event> injectedKeyEvents(const std::string& name) {
  SDL_Event event;
  // Clears the whole union, which also leaves a zero after the single character put into text.text
  // below.
  std::memset(&event, 0, sizeof event);
  if (name == "Close") {
    event.type = SDL_QUIT;
    return {event};
  }
  if (isDroppedFile(name)) {
    // As the window system hands a drop over: a copy the handler frees with SDL_free.
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(name.c_str() + dropPrefix.size());
    return {event};
  }
  // One character is sent as typed text without a key press, so "a" does not pass through
  // keyDownCodes().
  if (name.size() == 1) {
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = name[0];
    return {event};
  }
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_GetScancodeFromName(name.c_str());
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  SDL_Event release = event;
  release.type = SDL_KEYUP;
  release.key.state = SDL_RELEASED;
  // A key that types a character (Space) is followed by its text, as the window system
  // sends it.
  const SDL_Keycode typed = event.key.keysym.sym;
  // Text is added only when keyDownCodes() gives nothing for the key; otherwise the press would
  // count twice. Space (20h) passes, while Return (0Dh) is below the range.
  if (typed >= 0x20 && typed < 0x7F && keyDownCodes(event.key.keysym.scancode, 0).codes.empty()) {
    SDL_Event text;
    std::memset(&text, 0, sizeof text);
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = static_cast<char>(typed);
    return {event, text, release};
  }
  return {event, release};
}
