// Parses the machine settings from the environment.
#include "machine/machine_settings.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::optional<ScreenChoice> parseScreen(const std::string& value) {
  if (value.empty()) return ScreenChoice::automatic;
  if (value == "window") return ScreenChoice::window;
  if (value == "terminal") return ScreenChoice::terminal;
  if (value == "none") return ScreenChoice::none;
  return std::nullopt;
}

// A whole decimal number from 0 to maxVideoMemoryBlocks, nothing else.
std::optional<int> parseBlocks(const std::string& value) {
  if (value.empty() || value.size() > 4) return std::nullopt;
  int blocks = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    blocks = blocks * 10 + (c - '0');
  }
  if (blocks > maxVideoMemoryBlocks) return std::nullopt;
  return blocks;
}
}  // namespace

std::optional<MachineSettings> parseMachineSettings(
    const std::function<std::optional<std::string>(const char*)>& lookup, std::string& error) {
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
  if (const auto keys = lookup("QUORVANE_INJECT_KEYS")) settings.injectedKeys = *keys;
  return settings;
}

MachineSettings settingsFromEnvironment() {
  std::string error;
  const auto settings = parseMachineSettings(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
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
