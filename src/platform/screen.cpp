// The screen title, shown by the window and, in record mode, the terminal.
#include "platform/screen.h"

#include "platform/emulated_machine.h"

void setScreenTitle(const char* title) { machine().monitor.setTitle(title); }
