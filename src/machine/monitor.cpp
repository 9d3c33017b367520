// The screen and the frame capture behind the emulated adapter.
#include "machine/monitor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "devices/screens/screen_choice.h"
#include "devices/stop_signals.h"
#include "machine/adapter/scan_out.h"
#include "machine/adapter/video_adapter.h"

namespace {
// The screens' settings, with the program's stop for a screen whose display goes away.
ScreenSettings stoppableScreenSettings(const MachineSettings& settings) {
  ScreenSettings screen = screenSettingsOf(settings);
  screen.requestStop = requestStop;
  screen.endRunNow = endRunNow;
  return screen;
}

// The monitor whose run a stop ends at once (one machine a process).
Monitor* stoppedMonitor = nullptr;

const char* nameOf(ScreenChoice choice) {
  return choice == ScreenChoice::terminal ? "the terminal" : "no screen";
}
}  // namespace

Monitor::~Monitor() {
  if (stoppedMonitor == this) stoppedMonitor = nullptr;
  if (screen_ && screenOpen_) screen_->close();
}

void Monitor::openScreen(const VideoMode& mode) {
  const bool stdoutIsTerminal = isatty(STDOUT_FILENO) == 1;
  if (!screen_) {
    screen_ = makeScreen(firstScreenChoice(settings_.screen, displayAvailable(), stdoutIsTerminal),
                         stoppableScreenSettings(settings_));
    screen_->setTitle(title_);
    screen_->setFirstFrame(firstFrame_);
  }
  std::string why;
  screenOpen_ = screen_->open(mode.width, mode.height, why);
  if (screenOpen_) return;
  // Only the window can fail to open. Asked for by name, it is not replaced by another.
  if (settings_.screen == ScreenChoice::window) {
    std::fprintf(stderr, "quorvane: QUORVANE_DISPLAY=window, but no window can open with %s (%s)\n",
                 displayVariables().c_str(), why.c_str());
    std::exit(1);
  }
  const ScreenChoice fallback = screenAfterWindowFailure(stdoutIsTerminal);
  std::fprintf(stderr, "quorvane: no window (%s), using %s\n", why.c_str(), nameOf(fallback));
  screen_ = makeScreen(fallback, stoppableScreenSettings(settings_));
  screen_->setTitle(title_);
  screen_->setFirstFrame(firstFrame_);
  screenOpen_ = screen_->open(mode.width, mode.height, why);
}

void Monitor::modeSet(const VideoMode& mode, RetraceClock& clock) {
  stoppedMonitor = this;
  setStopEnder([](int signal) {
    if (stoppedMonitor != nullptr) stoppedMonitor->endStoppedRun(signal);
  });
  if (!capture_ && !settings_.captureFolder.empty()) {
    // Before the capture's and the screen's threads start, so that all of them leave
    // the stop signals to their own thread: a capture is ended by them as by a key.
    holdStopSignals();
    std::string message;
    capture_ =
        startCapture(settings_.captureFolder, mode.width, mode.height, settings_.still, message);
    if (!capture_) {
      std::fprintf(stderr, "quorvane: %s\n", message.c_str());
      std::exit(1);
    }
  }
  openScreen(mode);
  if (screen_->pacesRetraces()) clock.pace();
  // Headless, the run lasts as long as the capture takes: say how far it is.
  progress_.show(capture_ && !screen_->wantsPictures() && isatty(STDERR_FILENO) == 1);
}

void Monitor::textMode() {
  if (screen_ && screenOpen_) screen_->close();
  screenOpen_ = false;
  if (capture_) {
    capture_->finish();
    progress_.end(capture_->framesWritten());
  }
  // The run has ended on its own; a stop that came meanwhile ends the process at its exit.
  releaseStopSignals();
}

void Monitor::endStoppedRun(int signal) {
  if (screen_ && screenOpen_) screen_->close();
  screenOpen_ = false;
  if (capture_) {
    capture_->finish();
    progress_.end(capture_->framesWritten());
  }
  endByStopSignal(signal);
}

void Monitor::show(VideoAdapter& adapter) {
  // A stop signal, or the window's display gone: the run ends here, as by a key.
  if (const int signal = stopSignal()) endStoppedRun(signal);
  const bool toScreen = screenOpen_ && screen_->wantsPictures();
  if ((!toScreen && !capture_) || adapter.mode == nullptr) return;
  scanOut(*adapter.mode, adapter.words(), adapter.startOffset(), adapter.dac, picture_);
  picture_.due = adapter.clock.frameTime();
  if (capture_) {
    capture_->submit(picture_);
    if (progress_.shown()) progress_.update(capture_->framesWritten());
  }
  if (toScreen) screen_->show(picture_);
}

void Monitor::setTitle(const std::string& title) {
  title_ = title;
  if (screen_) screen_->setTitle(title);
}

void Monitor::setFrameCount(std::uint64_t frames) { progress_.setTotal(frames); }

bool Monitor::fileDropped() const { return screen_ && screen_->fileDropped(); }

std::string Monitor::takeDroppedFile() { return screen_ ? screen_->takeDroppedFile() : ""; }

void Monitor::setFirstFrame(std::uint64_t frame) {
  firstFrame_ = frame;
  if (screen_) screen_->setFirstFrame(frame);
}

void Monitor::characterRead(char c) {
  if (screen_) screen_->characterRead(c);
}

KeyQueue* Monitor::keyboard() { return screenOpen_ ? screen_->keyboard() : nullptr; }
