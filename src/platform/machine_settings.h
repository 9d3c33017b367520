// Settings of the emulated machine: the screen, frame capture, display memory and test aids.
#pragma once

#include <functional>
#include <optional>
#include <string>

enum class ScreenChoice { automatic, window, terminal, none };

// How the window and the page fit the picture to their area: sharp at 4:3 (whole multiple,
// then linear at the edges), pixel blocks of whole numbers near the 4:3 pixel shape,
// square pixels in whole-number blocks, or linear at 4:3.
enum class PictureMode { sharp, pixel, square, smooth };

// The size of a screenshot or captured PNG frame: 0x0 for the frame as it is; else
// width x height, which a frame fills when it divides them evenly (each pixel one block).
struct StillSize {
  int width = 0, height = 0;
};

struct MachineSettings {
  ScreenChoice screen = ScreenChoice::automatic;
  std::string captureFolder;   // empty: frames are not captured
  int videoMemoryBlocks = 64;  // TotalMemory the adapter reports, in 64 KiB blocks
  std::string injectedKeys;    // window test aid: "N:Name,Name;M:Name" after N pictures
  PictureMode picture = PictureMode::sharp;
  StillSize still;
  bool vbePresent = true;            // false: the video BIOS has no VBE functions
  bool failPhysicalMapping = false;  // test aid: DPMI function 0800h fails
};

constexpr int maxVideoMemoryBlocks = 256;  // 16 MiB
constexpr int maxStillMultiple = 4;        // QUORVANE_STILL_SIZE up to 6400x4800

// Reads the settings through lookup (a variable's value, or nothing when unset);
// an invalid value yields nothing and a message naming it in error.
std::optional<MachineSettings> parseMachineSettings(
    const std::function<std::optional<std::string>(const char*)>& lookup, std::string& error);

// The settings from QUORVANE_DISPLAY, QUORVANE_CAPTURE, QUORVANE_VIDEO_MEMORY,
// QUORVANE_PICTURE, QUORVANE_STILL_SIZE and QUORVANE_INJECT_KEYS; an invalid value ends the process
// with its message, status 1.
MachineSettings settingsFromEnvironment();
