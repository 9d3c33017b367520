// The way back to the text console, and the way out of the program after a failure.
#pragma once

#include <functional>

// Sets video mode 03h, the 80x25 colour text mode, so what is printed next stays on the console.
void restoreTextMode();
// Restores text mode, lets report print what went wrong, and ends the process with status 1.
[[noreturn]] void exitInTextMode(const std::function<void()>& report);
