// Console services: keys from the test queue, then the window or standard input; the
// text-mode call goes straight to the video BIOS.
#include "platform/console.h"

#include "platform/emulated_machine.h"
#include "platform/keyboard/key_queue.h"
#include "platform/keyboard/stdin_keys.h"
#include "platform/video_bios.h"

namespace {
KeyQueue queuedKeys;

// The window's keys while it is open; otherwise keys come from standard input.
KeyQueue* screenKeys() { return machine().monitor.keyboard(); }
}  // namespace

bool kbhit() {
  if (!queuedKeys.empty()) return true;
  if (KeyQueue* keys = screenKeys()) return !keys->empty();
  return stdinKeyWaiting();
}

int getch() {
  if (!queuedKeys.empty()) return queuedKeys.waitPop();
  if (KeyQueue* keys = screenKeys()) return keys->waitPop();
  return stdinReadKey();
}

bool keyInputEnded() { return queuedKeys.empty() && screenKeys() == nullptr && stdinAtEnd(); }

void biosSetVideoMode(int mode) {
  RealModeRegisters regs;
  regs.eax = static_cast<std::uint32_t>(mode) & 0xFF;  // AH = 00h, AL = the mode
  videoBiosInterrupt(regs);
}

void queueConsoleKeys(std::string_view codes) { queuedKeys.push(codes); }

void discardQueuedConsoleKeys() { queuedKeys.clear(); }
