// The adapter's mode table.
#include "machine/adapter/video_modes.h"

namespace {
constexpr VideoMode modes[] = {
    {0x101, 640, 480, 8, PixelFormat::indexed8},
    {0x10E, 320, 200, 16, PixelFormat::rgb565},
    {0x10F, 320, 200, 24, PixelFormat::bgr24},
    {0x111, 640, 480, 16, PixelFormat::rgb565},
};
}  // namespace

std::span<const VideoMode> videoModes() { return modes; }

const VideoMode* findVideoMode(std::uint16_t number) {
  for (const VideoMode& mode : modes) {
    if (mode.number == number) return &mode;
  }
  return nullptr;
}
