// The picture every device takes: what the adapter sends out at a retrace, and the size
// a still of it is written at.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

// width x height pixels, 0x00RRGGBB each, rows one after another.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  // When the retrace that shows it began, while retraces keep real time; else the epoch.
  std::chrono::steady_clock::time_point due{};
};

// The size of a screenshot or captured PNG frame: 0x0 for the frame as it is; else
// width x height, which a frame fills when it divides them evenly (each pixel one block).
struct StillSize {
  int width = 0, height = 0;
};
