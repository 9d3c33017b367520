// Console key codes from the window's key and text events, and the test aid that injects keys.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

struct WindowKeyCodes {
  std::string codes;          // what getch will read
  bool swallowsText = false;  // the text event the key may also raise is not a key of its own
};

// A key press: Escape, Enter, Backspace and Tab as their character codes; Ctrl with a
// letter as 01h..1Ah; Alt with a letter or digit, and keys without a character code
// (cursor, editing and function keys), as 0 and the PC scan code. Keys whose
// character arrives as text input give nothing here.
WindowKeyCodes keyDownCodes(SDL_Scancode scancode, Uint16 modifiers);
// Typed text: printable ASCII characters as their codes; anything else is dropped.
std::string textInputCodes(const char* utf8);

// One injected key: after this many pictures, the key named (an SDL key name such as
// Escape or F12), the one character typed, Close: the window's close button, or
// Drop=PATH: the file PATH dropped on the window.
struct InjectedKey {
  int afterPictures;
  std::string name;
};
// "N:Name,Name;M:Name"; nothing, with a message in error, when it does not parse.
std::optional<std::vector<InjectedKey>> parseInjectedKeys(const std::string& text,
                                                          std::string& error);
// The events that stand for an injected key.
std::vector<SDL_Event> injectedKeyEvents(const std::string& name);
