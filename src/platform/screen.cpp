// The screen title, shown by the window and, in record mode, the terminal; the run's
// length, shown by the capture's progress line.
#include "platform/screen.h"

#include "platform/emulated_machine.h"

void setScreenTitle(const char* title) { machine().monitor.setTitle(title); }

void announceFrameCount(std::uint64_t frames) { machine().monitor.setFrameCount(frames); }

void announceFirstFrame(std::uint64_t frame) { machine().monitor.setFirstFrame(frame); }
