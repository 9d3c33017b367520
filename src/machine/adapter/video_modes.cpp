// The adapter's mode table: the four modes of every run, and one larger 16-bit mode when
// the run asks for a larger resolution.
#include "machine/adapter/video_modes.h"

#include "base/resolution.h"

namespace {
// The scaled tables below copy these entries by index, so a mode added here must be added to each
// of them too.
constexpr VideoMode baseModes[] = {
    {0x101, 640, 480, 8, PixelFormat::indexed8},
    {0x10E, 320, 200, 16, PixelFormat::rgb565},
    {0x10F, 320, 200, 24, PixelFormat::bgr24},
    {0x111, 640, 480, 16, PixelFormat::rgb565},
};

// Both sides grow by the scale, so a scale of 2 has four times the pixels of the base screen.
constexpr VideoMode scaledMode(int scale) {
  return {resolutionModeNumber(scale), baseScreenWidth * scale, baseScreenHeight * scale, 16,
          PixelFormat::rgb565};
}

constexpr VideoMode modes2x[] = {baseModes[0], baseModes[1], baseModes[2], baseModes[3],
                                 scaledMode(2)};
constexpr VideoMode modes4x[] = {baseModes[0], baseModes[1], baseModes[2], baseModes[3],
                                 scaledMode(4)};
constexpr VideoMode modes8x[] = {baseModes[0], baseModes[1], baseModes[2], baseModes[3],
                                 scaledMode(8)};
}  // namespace

std::span<const VideoMode> videoModes(int resolutionScale) {
  switch (resolutionScale) {
    case 2:
      return modes2x;
    case 4:
      return modes4x;
    case 8:
      return modes8x;
    default:
      // Any other scale, 1 included, offers just the base modes.
      return baseModes;
  }
}

const VideoMode* findVideoMode(std::uint16_t number, int resolutionScale) {
  for (const VideoMode& mode : videoModes(resolutionScale)) {
    // The loop variable is a reference, so the address returned is that of the static table entry
    // and stays valid for the whole run; a copy would leave it dangling.
    if (mode.number == number) return &mode;
  }
  return nullptr;
}
