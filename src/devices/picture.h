// The picture every device takes: what the adapter sends out at a retrace.
#pragma once

#include <cstdint>
#include <vector>

// width x height pixels, 0x00RRGGBB each, rows one after another.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
