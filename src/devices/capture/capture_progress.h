// The progress line of a long capture: frames written of the run's total, the rate, the time left.
#pragma once

#include <chrono>
#include <cstdint>

class CaptureProgress {
 public:
  // Whether the line is shown at all: only a headless run with standard error a terminal.
  void show(bool on) { on_ = on; }
  bool shown() const { return on_; }
  // The frames the run will show; 0 when not known (record mode).
  void setTotal(std::uint64_t frames) { total_ = frames; }
  // Redraws the line, at most ten times a second.
  void update(std::uint64_t written);
  // Draws the last state and ends the line.
  void end(std::uint64_t written);

 private:
  using Clock = std::chrono::steady_clock;
  void draw(std::uint64_t written, Clock::time_point now, bool last);

  bool on_ = false;
  bool started_ = false;
  std::uint64_t total_ = 0;
  Clock::time_point start_{};
  Clock::time_point lastDrawn_{};
};
