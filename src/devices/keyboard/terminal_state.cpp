// Saved terminal settings and the handlers that restore them on every way out.
#include "devices/keyboard/terminal_state.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/file_writes.h"

namespace {
termios savedInput;
termios rawInput;
volatile sig_atomic_t rawInputOn = 0;
volatile sig_atomic_t pictureScreenOn = 0;

constexpr char leavePicture[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char enterPicture[] = "\x1b[?1049h\x1b[?25l\x1b[2J";

// Async-signal-safe: only write (through writeAll) and tcsetattr.
void restoreNow() {
  if (rawInputOn) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedInput);
    rawInputOn = 0;
  }
  if (pictureScreenOn) {
    writeAll(STDOUT_FILENO, leavePicture, sizeof leavePicture - 1);
    pictureScreenOn = 0;
  }
}

// Runs with every signal blocked, so a write to a closed pipe while restoring only
// leaves a SIGPIPE pending. The signal is then raised again with its default action and
// unblocked alone: the process ends as it would have without the handler.
void onFatalSignal(int signal) {
  restoreNow();
  struct sigaction defaultAction;
  std::memset(&defaultAction, 0, sizeof defaultAction);
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(signal, &defaultAction, nullptr);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// Every signal whose default action ends the process and that a handler can catch.
std::vector<int> fatalSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
                              SIGXCPU, SIGXFSZ, SIGSYS,  SIGVTALRM, SIGPROF};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPOLL
  signals.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGRTMIN
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
#endif
  return signals;
}

// Ctrl+Z: the shell gets its terminal back while the program is stopped, and the
// program takes it again when it continues. The call it interrupted goes on to read
// errno: the handler's own calls leave it as they found it.
void onStop(int) {
  const int interruptedErrno = errno;
  const bool raw = rawInputOn, picture = pictureScreenOn;
  restoreNow();
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // blocked while its handler runs
  raise(SIGTSTP);                            // stops here until continued
  signal(SIGTSTP, onStop);
  if (raw && tcsetattr(STDIN_FILENO, TCSANOW, &rawInput) == 0) rawInputOn = 1;
  if (picture) {
    pictureScreenOn = 1;
    writeAll(STDOUT_FILENO, enterPicture, sizeof enterPicture - 1);
  }
  errno = interruptedErrno;
}

void installHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreNow);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onFatalSignal;
  sigfillset(&action.sa_mask);
  for (int signal : fatalSignals()) {
    struct sigaction previous;
    // A signal that was ignored when the program started stays ignored, and one
    // the system keeps for itself is refused here and left alone.
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  struct sigaction previous;
  if (sigaction(SIGTSTP, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
    signal(SIGTSTP, onStop);
}
}  // namespace

bool terminalIsOurs(int fd) { return isatty(fd) == 1 && tcgetpgrp(fd) == getpgrp(); }

void enterRawInput() {
  // A program in the background leaves the terminal alone (touching it would stop it).
  if (rawInputOn || !terminalIsOurs(STDIN_FILENO)) return;
  if (tcgetattr(STDIN_FILENO, &savedInput) != 0) return;
  installHandlers();
  termios& raw = rawInput;
  raw = savedInput;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) rawInputOn = 1;
}

void enterPictureScreen() {
  if (pictureScreenOn) return;
  installHandlers();
  pictureScreenOn = 1;
  writeAll(STDOUT_FILENO, enterPicture, sizeof enterPicture - 1);
}

void leavePictureScreen() {
  if (!pictureScreenOn) return;
  writeAll(STDOUT_FILENO, leavePicture, sizeof leavePicture - 1);
  pictureScreenOn = 0;
}

void restoreTerminal() { restoreNow(); }
