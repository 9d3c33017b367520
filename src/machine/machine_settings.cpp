// Parses the machine settings from the environment.
#include "machine/machine_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Turns environment variables into MachineSettings. parseMachineSettings asks the lookup it is
// given for one variable after another, has small parsers check those with a fixed form, and stops
// at the first refused value with a message in error. settingsFromEnvironment passes getenv as the
// lookup and ends the process on a refusal. An unset variable leaves the default in place.
std::optional<ScreenChoice> parseScreen(const std::string& value) {
  if (value.empty()) return ScreenChoice::automatic;
  if (value == "window") return ScreenChoice::window;
  if (value == "terminal") return ScreenChoice::terminal;
  if (value == "none") return ScreenChoice::none;
  return std::nullopt;
}

// A whole decimal number from 0 to maxVideoMemoryBlocks, nothing else.
std::optional<int> parseBlocks(const std::string& value) {
  // Four characters at most keep the number at 9999 or below, so the loop cannot overflow. "0256"
  // passes, "00256" does not; an empty value is refused here, though the other parsers in this
  // namespace take it as their default.
  if (value.empty() || value.size() > 4) return std::nullopt;
  int blocks = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    blocks = blocks * 10 + (c - '0');
  }
  if (blocks > maxVideoMemoryBlocks) return std::nullopt;
  return blocks;
}

std::optional<PictureMode> parsePicture(const std::string& value) {
  if (value.empty() || value == "sharp") return PictureMode::sharp;
  if (value == "pixel") return PictureMode::pixel;
  if (value == "square") return PictureMode::square;
  if (value == "smooth") return PictureMode::smooth;
  return std::nullopt;
}

// "320x200" (the frame as it is) or n x 1600x1200 for n from 1 to 4: the sizes at which a
// 320x200 frame's pixels become whole blocks of 5n x 6n, showing 4:3 in any viewer.
std::optional<StillSize> parseStill(const std::string& value) {
  if (value.empty() || value == "320x200") return StillSize{};
  for (int n = 1; n <= maxStillMultiple; ++n) {
    // The whole text is compared, so only the exact spelling counts: n = 2 accepts "3200x2400" but
    // not "3200 x 2400".
    if (value == std::to_string(1600 * n) + "x" + std::to_string(1200 * n))
      return StillSize{1600 * n, 1200 * n};
  }
  return std::nullopt;
}
}  // namespace

std::optional<MachineSettings> parseMachineSettings(
    const std::function<std::optional<std::string>(const char*)>& lookup, std::string& error) {
  // Starts from the defaults in the struct; vbePresent and failPhysicalMapping have no variable
  // and keep theirs here.
  MachineSettings settings;
  if (const auto display = lookup("QUORVANE_DISPLAY")) {
    const auto screen = parseScreen(*display);
    if (!screen) {
      error = "QUORVANE_DISPLAY must be window, terminal or none, not \"" + *display + "\"";
      return std::nullopt;
    }
    settings.screen = *screen;
  }
  if (const auto folder = lookup("QUORVANE_CAPTURE")) settings.captureFolder = *folder;
  if (const auto memory = lookup("QUORVANE_VIDEO_MEMORY")) {
    const auto blocks = parseBlocks(*memory);
    if (!blocks) {
      error = "QUORVANE_VIDEO_MEMORY must be a whole number of 64 KiB blocks from 0 to " +
              std::to_string(maxVideoMemoryBlocks) + ", not \"" + *memory + "\"";
      return std::nullopt;
    }
    settings.videoMemoryBlocks = *blocks;
  }
  if (const auto picture = lookup("QUORVANE_PICTURE")) {
    const auto mode = parsePicture(*picture);
    if (!mode) {
      error = "QUORVANE_PICTURE must be sharp, pixel, square or smooth, not \"" + *picture + "\"";
      return std::nullopt;
    }
    settings.picture = *mode;
  }
  if (const auto still = lookup("QUORVANE_STILL_SIZE")) {
    const auto size = parseStill(*still);
    if (!size) {
      error =
          "QUORVANE_STILL_SIZE must be 320x200, 1600x1200, 3200x2400, 4800x3600 or "
          "6400x4800, not \"" +
          *still + "\"";
      return std::nullopt;
    }
    settings.still = *size;
  }
  if (const auto keys = lookup("QUORVANE_INJECT_KEYS")) settings.injectedKeys = *keys;
  // Must come after QUORVANE_VIDEO_MEMORY, because the std::max below builds on videoMemoryBlocks.
  // With a 320x200 base, 4x needs 6144000 bytes, or 94 blocks, and raises the default 64; 2x needs
  // 24 and leaves it.
  if (const auto resolution = lookup("QUORVANE_RESOLUTION")) {
    settings.resolutionScale = parseResolutionScale(resolution->c_str());
    if (settings.resolutionScale == 0) {
      error = "QUORVANE_RESOLUTION must be 1x, 2x, 4x or 8x, not \"" + *resolution + "\"";
      return std::nullopt;
    }
    // Unless told otherwise, a larger mode gets the memory its three pages need.
    if (!lookup("QUORVANE_VIDEO_MEMORY"))
      settings.videoMemoryBlocks =
          std::max(settings.videoMemoryBlocks, videoMemoryBlocksForScale(settings.resolutionScale));
  }
  return settings;
}

MachineSettings settingsFromEnvironment() {
  std::string error;
  const auto settings = parseMachineSettings(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A std::string cannot be built from null, and unset must stay distinct from empty: an
        // empty QUORVANE_VIDEO_MEMORY is an error, an unset one is not.
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      },
      error);
  if (!settings) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    std::exit(1);
  }
  return *settings;
}
