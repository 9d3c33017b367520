// The screen title, shown by the window and, in record mode, the terminal; the run's
// length, shown by the capture's progress line.
#include "machine/screen.h"

#include "machine/emulated_machine.h"

void setScreenTitle(const char* title) { machine().monitor.setTitle(title); }

void announceFrameCount(std::uint64_t frames) { machine().monitor.setFrameCount(frames); }

void announceFirstFrame(std::uint64_t frame) { machine().monitor.setFirstFrame(frame); }

bool modelDropped() { return machine().monitor.fileDropped(); }

std::string takeDroppedModel() { return machine().monitor.takeDroppedFile(); }
