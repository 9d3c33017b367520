// The stop signals' own thread, the notes said before the end, and the end by the signal.
#include "devices/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
std::atomic<int> requested{0};
std::atomic<void (*)(int)> stopEnder{nullptr};
std::mutex stateMutex;  // released and the notes
bool released = false;  // no run is left to end: a signal ends the process at once
std::vector<void (*)()>& notes() {
  static std::vector<void (*)()> registered;
  return registered;
}

#ifndef __EMSCRIPTEN__
// Ends the process by the signal as it would have ended without holding it: the
// disposition found (the terminal's restoring handler, or the default) acts on it.
[[noreturn]] void raiseUnblocked(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // A handler that returned: the default action, then.
  ::signal(signal, SIG_DFL);
  raise(signal);
  _exit(128 + signal);
}

void watch(sigset_t held) {
  for (;;) {
    int signal = 0;
    if (sigwait(&held, &signal) != 0) continue;
    std::unique_lock lock(stateMutex);
    int expected = 0;
    if (released || !requested.compare_exchange_strong(expected, signal)) {
      lock.unlock();
      raiseUnblocked(signal);
    }
  }
}
#endif
}  // namespace

void holdStopSignals() {
#ifndef __EMSCRIPTEN__
  static bool held = false;
  if (held) return;
  held = true;
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    // One ignored from the start (nohup, a shell's background job) stays ignored.
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&set, signal);
  }
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  std::thread([set] { watch(set); }).detach();
#endif
}

int stopSignal() { return requested.load(); }

void requestStop(int signal) {
  int expected = 0;
  requested.compare_exchange_strong(expected, signal);
}

int releaseStopSignals() {
  std::lock_guard lock(stateMutex);
  const int noted = requested.load();
  if (!released && noted != 0) {
    // Registered last, so run first at exit: the lines are said by then.
    std::atexit([] {
      std::fflush(nullptr);
#ifndef __EMSCRIPTEN__
      raiseUnblocked(requested.load());
#endif
    });
  }
  released = true;
  return noted;
}

void addStopNote(void (*note)()) {
  std::lock_guard lock(stateMutex);
  notes().push_back(note);
}

void endByStopSignal(int signal) {
  std::vector<void (*)()> said;
  {
    std::lock_guard lock(stateMutex);
    released = true;
    said = notes();
  }
  for (void (*note)() : said) note();
  std::fflush(nullptr);
#ifndef __EMSCRIPTEN__
  raiseUnblocked(signal);
#else
  std::_Exit(128 + signal);
#endif
}

void setStopEnder(void (*ender)(int signal)) { stopEnder = ender; }

void endRunNow(int signal) {
  requestStop(signal);
  if (void (*ender)(int) = stopEnder.load()) ender(signal);
  endByStopSignal(signal);
}
