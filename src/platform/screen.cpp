// The screen title, shown by the window.
#include "platform/screen.h"

#include "platform/emulated_machine.h"

void setScreenTitle(const char* title) { machine().monitor.setTitle(title); }
