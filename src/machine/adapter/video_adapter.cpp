// The emulated adapter's memory and display start.
#include "machine/adapter/video_adapter.h"

#include <algorithm>

// Sizes display memory and locates the displayed page; memoryBytes() reads totalMemoryBlocks
// during construction, so that member must stay declared before memory.
VideoAdapter::VideoAdapter(int totalMemoryBlocks, int resolutionScale)
    : totalMemoryBlocks(static_cast<std::uint16_t>(totalMemoryBlocks)),
      resolutionScale(resolutionScale),
      memory(std::max(memoryBytes(), minimumApertureBytes) / 2) {}

std::uint32_t VideoAdapter::startOffset() const {
  if (mode == nullptr) return 0;
  return startLine * mode->bytesPerScanLine() +
         startPixel * static_cast<std::uint32_t>(mode->bitsPerPixel / 8);
}
