// Console keys from standard input: a terminal in raw mode, or a pipe or file read byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Whether a key is waiting; never blocks. At the end of the input no key ever waits.
bool stdinKeyWaiting();
// The next key code, waiting for one; 0 at the end of the input.
int stdinReadKey();
// Whether the input has ended and every key read from it has been taken.
bool stdinAtEnd();
// Forgets the keys read ahead and the end of the input: for a process whose standard
// input was replaced after keys were read from the old one (a test's forked child).
void resetStdinKeys();

// The key codes of what a terminal sends in one burst: characters as their codes,
// cursor and function keys (escape sequences) and Alt+letter (escape, letter) as 0 and
// the PC scan code, the terminal's backspace (7Fh) as 08h; a lone escape is Escape.
std::string translateTerminalInput(std::string_view bytes);
