// Where captured frames go: a folder of PNG files or a video file, behind one interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devices/picture.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Queues the picture as the next frame, waiting while the queue is full. When a
  // frame could not be written the process ends with a message naming it, status 1.
  virtual void submit(const Picture& picture) = 0;
  // Waits until every queued frame is written and the capture is complete; a
  // failure ends the process as above.
  virtual void finish() = 0;
  // How many frames are written so far (any thread may ask).
  virtual std::uint64_t framesWritten() const = 0;
};

// Starts capturing width x height pictures to what QUORVANE_CAPTURE names: a file
// ending in .mkv, .mp4 or .webm is a video, any other name without an ending a
// folder of PNG frames (each at still, see stillPicture). The name is checked and its
// lock taken now (one capture per destination at a time), but nothing is written before
// the first picture. Null with the whole message (without the program's prefix) when it
// cannot start.
std::unique_ptr<FrameSink> startCapture(const std::string& name, int width, int height,
                                        StillSize still, std::string& message);
