// Console key codes from the page's key events, the same codes the window gives.
#pragma once

#include <string>
#include <string_view>

// One keydown event of the page: the physical key (KeyboardEvent.code, such as
// "KeyA" or "ArrowUp"), what it types (KeyboardEvent.key, such as "a" or "ArrowUp")
// and the modifiers held; AltGr counts as neither Ctrl nor Alt.
struct PageKey {
  std::string_view code;
  std::string_view key;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// Escape, Enter, Backspace and Tab as their character codes; Ctrl with a letter as
// 01h..1Ah; Alt with a letter or digit, and keys without a character code (cursor,
// editing and function keys but F12, which stays the browser's), as 0 and the PC
// scan code; a typed printable ASCII character as its code; anything else nothing.
std::string pageKeyCodes(const PageKey& key);
