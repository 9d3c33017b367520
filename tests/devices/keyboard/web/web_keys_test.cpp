// The page's key events give the codes the window gives for the same keys.
#include <gtest/gtest.h>

#include "devices/keyboard/native/window_keys.h"
#include "devices/keyboard/web/web_keys.h"

namespace {
struct Modifiers {
  bool ctrl = false, alt = false, shift = false;
  Uint16 sdl() const {
    return static_cast<Uint16>((ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0) |
                               (shift ? KMOD_LSHIFT : 0));
  }
};

// Keys the window reads from key events: the same physical key, the same modifiers.
TEST(WebKeys, KeysWithoutTextAsTheWindowGivesThem) {
  struct Case {
    const char* code;
    SDL_Scancode scancode;
    Modifiers modifiers;
  };
  const Case cases[] = {
      {"Escape", SDL_SCANCODE_ESCAPE, {}},
      {"Enter", SDL_SCANCODE_RETURN, {}},
      {"NumpadEnter", SDL_SCANCODE_KP_ENTER, {}},
      {"Backspace", SDL_SCANCODE_BACKSPACE, {}},
      {"Tab", SDL_SCANCODE_TAB, {}},
      {"Tab", SDL_SCANCODE_TAB, {false, false, true}},
      {"F1", SDL_SCANCODE_F1, {}},
      {"F7", SDL_SCANCODE_F7, {}},
      {"F10", SDL_SCANCODE_F10, {}},
      {"F11", SDL_SCANCODE_F11, {}},
      {"ArrowUp", SDL_SCANCODE_UP, {}},
      {"ArrowDown", SDL_SCANCODE_DOWN, {}},
      {"ArrowLeft", SDL_SCANCODE_LEFT, {}},
      {"ArrowRight", SDL_SCANCODE_RIGHT, {}},
      {"Home", SDL_SCANCODE_HOME, {}},
      {"End", SDL_SCANCODE_END, {}},
      {"PageUp", SDL_SCANCODE_PAGEUP, {}},
      {"PageDown", SDL_SCANCODE_PAGEDOWN, {}},
      {"Insert", SDL_SCANCODE_INSERT, {}},
      {"Delete", SDL_SCANCODE_DELETE, {}},
      {"KeyC", SDL_SCANCODE_C, {true}},
      {"KeyZ", SDL_SCANCODE_Z, {true, false, true}},
      {"KeyD", SDL_SCANCODE_D, {false, true}},
      {"Digit1", SDL_SCANCODE_1, {false, true}},
      {"Digit0", SDL_SCANCODE_0, {false, true}},
      {"ArrowUp", SDL_SCANCODE_UP, {true}},
  };
  for (const Case& c : cases) {
    const std::string window = keyDownCodes(c.scancode, c.modifiers.sdl()).codes;
    ASSERT_FALSE(window.empty()) << c.code;
    EXPECT_EQ(
        pageKeyCodes(PageKey{c.code, c.code, c.modifiers.ctrl, c.modifiers.alt, c.modifiers.shift}),
        window)
        << c.code;
  }
}

// Keys that type: the character, as the window's text events give it, unless Ctrl or
// Alt make the key a command; what the window ignores the page ignores.
TEST(WebKeys, TypedCharactersAndKeysThatGiveNothing) {
  struct Case {
    const char* code;
    const char* key;
    Modifiers modifiers;
    std::string codes;
  };
  const Case cases[] = {
      {"KeyW", "w", {}, textInputCodes("w")},
      {"KeyW", "W", {false, false, true}, textInputCodes("W")},
      {"Space", " ", {}, textInputCodes(" ")},
      {"Digit1", "!", {false, false, true}, textInputCodes("!")},
      {"KeyQ", "@", {}, textInputCodes("@")},  // AltGr+Q on some layouts: neither Ctrl nor Alt
      {"KeyE", "\xc3\xa9", {}, textInputCodes("\xc3\xa9")},  // not ASCII: dropped
      {"Digit1", "1", {true}, ""},
      {"Minus", "-", {false, true}, ""},
      {"F12", "F12", {}, ""},  // the browser's, as it is the window's screenshot key
      {"Numpad8", "ArrowUp", {}, ""},
      {"ShiftLeft", "Shift", {false, false, true}, ""},
      {"Quote", "Dead", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        pageKeyCodes(PageKey{c.code, c.key, c.modifiers.ctrl, c.modifiers.alt, c.modifiers.shift}),
        c.codes)
        << c.code << " " << c.key;
  }
}
}  // namespace
