// Console services: keys from the test queue, then the window or standard input; the
// text-mode call goes straight to the video BIOS.
#include "platform/console.h"

#include <deque>

#include "platform/emulated_machine.h"
#include "platform/keyboard/stdin_keys.h"
#include "platform/video_bios.h"

namespace {
std::deque<unsigned char> queuedKeys;

// The window's keys while it is open; otherwise keys come from standard input.
KeyQueue* screenKeys() { return machine().monitor.keyboard(); }
}  // namespace

bool kbhit() {
  if (!queuedKeys.empty()) return true;
  if (KeyQueue* keys = screenKeys()) return !keys->empty();
  return stdinKeyWaiting();
}

int getch() {
  if (!queuedKeys.empty()) {
    const int code = queuedKeys.front();
    queuedKeys.pop_front();
    return code;
  }
  if (KeyQueue* keys = screenKeys()) return keys->waitPop();
  return stdinReadKey();
}

void biosSetVideoMode(int mode) {
  RealModeRegisters regs;
  regs.eax = static_cast<std::uint32_t>(mode) & 0xFF;  // AH = 00h, AL = the mode
  videoBiosInterrupt(regs);
}

void queueConsoleKeys(std::string_view codes) {
  for (char c : codes) queuedKeys.push_back(static_cast<unsigned char>(c));
}

void discardQueuedConsoleKeys() { queuedKeys.clear(); }
