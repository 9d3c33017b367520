// The console services: keyboard (kbhit, getch) and the video BIOS text-mode call.
#pragma once

#include <string_view>

// Whether a key is waiting, without consuming it.
bool kbhit();
// Reads one key code (0..255) without echo; a key without a character code
// arrives as 0 and then its scan code.
int getch();
// Whether no key will ever come again: keys come from standard input (no window, no
// queued keys), it has ended and every key it held has been read.
bool keyInputEnded();
// A line said when the run is ended from outside it (SIGINT, SIGTERM or SIGHUP during a
// capture, the window's display gone), before the process ends by that signal.
void sayWhenStopped(void (*note)());
// INT 10h function 00h: set the video mode (03h is the 80x25 colour text mode).
void biosSetVideoMode(int mode);

// Queues key codes as if typed, ahead of any other source (for tests).
void queueConsoleKeys(std::string_view codes);
// Drops the queued key codes, leaving every other key source untouched (for tests).
void discardQueuedConsoleKeys();
