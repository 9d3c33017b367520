// What is attached to the adapter's output: the screen that shows it and the frame capture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/capture/capture_progress.h"
#include "devices/capture/frame_sink.h"
#include "devices/screens/video_screen.h"
#include "machine/adapter/retrace_clock.h"
#include "machine/adapter/video_modes.h"
#include "machine/machine_settings.h"

struct VideoAdapter;

class Monitor {
 public:
  explicit Monitor(const MachineSettings& settings) : settings_(settings) {}
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // A graphics mode was set: the capture is made ready (or the process ends with a
  // message naming it, status 1), the screen opens, and the clock is paced when the
  // screen keeps real time.
  void modeSet(const VideoMode& mode, RetraceClock& clock);
  // Back to text: the screen closes and every captured frame is written. A stop signal
  // noted meanwhile ends the process when it exits (see devices/stop_signals.h).
  void textMode();
  // The display start changed: the page now shown goes to the screen and the capture.
  // When a stop signal came (or the window's display went away) the run ends here
  // instead: the screen closes, the capture is completed, and the process ends by it.
  void show(VideoAdapter& adapter);
  void setTitle(const std::string& title);
  // The frames the run will show, for the capture's progress line; 0 when not known.
  void setFrameCount(std::uint64_t frames);
  // The path's number of the first frame shown, for the screen.
  void setFirstFrame(std::uint64_t frame);
  // A character the program read from the console, passed to the screen.
  void characterRead(char c);
  // The keys typed on the open screen, or null when they come from standard input.
  KeyQueue* keyboard();
  // A file dropped on the screen: whether one waits, and taking it (empty when none).
  bool fileDropped() const;
  std::string takeDroppedFile();

  // Ends the run at once, on the program's thread: the screen closes, the capture is
  // completed, and the process ends by the signal.
  [[noreturn]] void endStoppedRun(int signal);

 private:
  void openScreen(const VideoMode& mode);

  const MachineSettings& settings_;
  std::unique_ptr<VideoScreen> screen_;
  bool screenOpen_ = false;
  std::unique_ptr<FrameSink> capture_;
  CaptureProgress progress_;
  Picture picture_;
  std::string title_ = "quorvane";
  std::uint64_t firstFrame_ = 0;
};
