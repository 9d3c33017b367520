// Settings of the emulated machine: the screen, frame capture, display memory and test aids.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/resolution.h"
#include "devices/picture.h"                  // StillSize
#include "devices/screens/screen_settings.h"  // ScreenChoice, PictureMode, ScreenSettings

struct MachineSettings {
  ScreenChoice screen = ScreenChoice::automatic;
  std::string captureFolder;   // empty: frames are not captured
  int videoMemoryBlocks = 64;  // TotalMemory the adapter reports, in 64 KiB blocks
  std::string injectedKeys;    // window test aid: "N:Name,Name;M:Name" after N pictures
  PictureMode picture = PictureMode::sharp;
  StillSize still;
  int resolutionScale = 1;           // QUORVANE_RESOLUTION: 1, 2, 4 or 8
  bool vbePresent = true;            // false: the video BIOS has no VBE functions
  bool failPhysicalMapping = false;  // test aid: DPMI function 0800h fails
};

// What the screens take of them.
inline ScreenSettings screenSettingsOf(const MachineSettings& settings) {
  return {settings.injectedKeys, settings.picture, settings.still};
}

constexpr int maxVideoMemoryBlocks = 256;  // 16 MiB
// The 64 KiB blocks that three 16-bit pages of 320x200 times scale take, rounded up.
constexpr int videoMemoryBlocksForScale(int scale) {
  return (3 * 2 * baseScreenWidth * baseScreenHeight * scale * scale + 0xFFFF) / 0x10000;
}
constexpr int maxStillMultiple = 4;  // QUORVANE_STILL_SIZE up to 6400x4800

// Reads the settings through lookup (a variable's value, or nothing when unset);
// an invalid value yields nothing and a message naming it in error.
std::optional<MachineSettings> parseMachineSettings(
    const std::function<std::optional<std::string>(const char*)>& lookup, std::string& error);

// The settings from QUORVANE_DISPLAY, QUORVANE_CAPTURE, QUORVANE_VIDEO_MEMORY,
// QUORVANE_PICTURE, QUORVANE_STILL_SIZE and QUORVANE_INJECT_KEYS; an invalid value ends the process
// with its message, status 1.
MachineSettings settingsFromEnvironment();
