// The terminal's state while the program uses it: raw keyboard input and the picture
// screen. Whatever was changed is put back at exit and on a signal that ends the process.
#pragma once

// Standard input (a terminal): no echo, no line editing, carriage return kept as typed;
// signals from the keyboard still work.
void enterRawInput();
// The alternate screen with the cursor hidden, for drawing the picture.
void enterPictureScreen();
void leavePictureScreen();
// Whether fd is a terminal and this program is in its foreground.
bool terminalIsOurs(int fd);
// Puts back everything changed (also run at exit and on fatal signals).
void restoreTerminal();
