// The seam between the emulated adapter and what shows its picture: a window, the
// terminal or nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/keyboard/key_queue.h"
#include "devices/picture.h"
#include "devices/screens/screen_settings.h"

class VideoScreen {
 public:
  virtual ~VideoScreen() = default;
  // A graphics mode was set: show width x height pictures from now on; false, with
  // the reason, when the screen cannot be shown here.
  virtual bool open(int width, int height, std::string& why) = 0;
  // Back to the text console: the picture goes away.
  virtual void close() = 0;
  // The picture of this retrace.
  virtual void show(const Picture& picture) = 0;
  virtual void setTitle(const std::string& title) = 0;
  // The path's number of the first picture to come (the next ones count on from it).
  virtual void setFirstFrame(std::uint64_t) {}
  // A character the program read from the console (a key read as 0 and a scan code is
  // not one); a screen may act on it too, as long as it changes nothing the program sees.
  virtual void characterRead(char) {}
  // Whether retraces keep real time (70.086 a second) while the screen is open.
  virtual bool pacesRetraces() const = 0;
  // Whether show() wants pictures at all.
  virtual bool wantsPictures() const = 0;
  // The keys typed on the screen while it is open, or null: keys come from standard input.
  virtual KeyQueue* keyboard() = 0;
  // The file last dropped on the screen and not yet taken (empty when none); taking it
  // clears it.
  virtual bool fileDropped() const { return false; }
  virtual std::string takeDroppedFile() { return {}; }
};

std::unique_ptr<VideoScreen> makeNullScreen();
std::unique_ptr<VideoScreen> makeTerminalScreen();
// From the settings: the picture mode, the still size of screenshots and the injected keys.
std::unique_ptr<VideoScreen> makeWindowScreen(const ScreenSettings& settings);
