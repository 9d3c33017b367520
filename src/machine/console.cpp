// Console services: keys from the test queue, then the window or standard input; the
// text-mode call goes straight to the video BIOS.
#include "machine/console.h"

#include "devices/keyboard/key_queue.h"
#include "devices/keyboard/stdin_keys.h"
#include "devices/stop_signals.h"
#include "machine/emulated_machine.h"
#include "machine/video_bios.h"

namespace {
KeyQueue queuedKeys;
// The code after a 0 is a scan code, not a character.
bool scanCodeNext = false;

// The window's keys while it is open; otherwise keys come from standard input.
KeyQueue* screenKeys() { return machine().monitor.keyboard(); }

int readCode() {
  if (!queuedKeys.empty()) return queuedKeys.waitPop();
  if (KeyQueue* keys = screenKeys()) return keys->waitPop();
  return stdinReadKey();
}
}  // namespace

bool kbhit() {
  if (!queuedKeys.empty()) return true;
  if (KeyQueue* keys = screenKeys()) return !keys->empty();
  return stdinKeyWaiting();
}

// The screen sees each character as the program reads it (a help toggle, say).
int getch() {
  const int code = readCode();
  if (!scanCodeNext && code != 0) machine().monitor.characterRead(static_cast<char>(code));
  scanCodeNext = !scanCodeNext && code == 0;
  return code;
}

bool keyInputEnded() { return queuedKeys.empty() && screenKeys() == nullptr && stdinAtEnd(); }

void biosSetVideoMode(int mode) {
  RealModeRegisters regs;
  regs.eax = static_cast<std::uint32_t>(mode) & 0xFF;  // AH = 00h, AL = the mode
  videoBiosInterrupt(regs);
}

void queueConsoleKeys(std::string_view codes) { queuedKeys.push(codes); }

void discardQueuedConsoleKeys() { queuedKeys.clear(); }

void sayWhenStopped(void (*note)()) { addStopNote(note); }
