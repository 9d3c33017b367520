// Settings of the emulated machine: the screen, frame capture, display memory and test aids.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "devices/screens/screen_choice.h"

struct MachineSettings {
  ScreenChoice screen = ScreenChoice::automatic;
  std::string captureFolder;         // empty: frames are not captured
  int videoMemoryBlocks = 64;        // TotalMemory the adapter reports, in 64 KiB blocks
  std::string injectedKeys;          // window test aid: "N:Name,Name;M:Name" after N pictures
  bool vbePresent = true;            // false: the video BIOS has no VBE functions
  bool failPhysicalMapping = false;  // test aid: DPMI function 0800h fails
};

constexpr int maxVideoMemoryBlocks = 256;  // 16 MiB

// Reads the settings through lookup (a variable's value, or nothing when unset);
// an invalid value yields nothing and a message naming it in error.
std::optional<MachineSettings> parseMachineSettings(
    const std::function<std::optional<std::string>(const char*)>& lookup, std::string& error);

// The settings from QUORVANE_DISPLAY, QUORVANE_CAPTURE, QUORVANE_VIDEO_MEMORY and
// QUORVANE_INJECT_KEYS; an invalid value ends the process with its message, status 1.
MachineSettings settingsFromEnvironment();
