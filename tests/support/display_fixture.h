// A fresh emulated machine with the display's own state cleared, for display tests.
#pragma once

#include "display/dos_memory.h"
#include "display/vesa.h"
#include "machine/emulated_machine.h"

inline MachineSettings headlessSettings(int videoMemoryBlocks = 64) {
  MachineSettings settings;
  settings.screen = ScreenChoice::none;
  settings.videoMemoryBlocks = videoMemoryBlocks;
  return settings;
}

// Starts from power-up: a new machine, no transfer buffer, an empty page ring.
inline void freshDisplay(const MachineSettings& settings = headlessSettings()) {
  resetEmulatedMachine(settings);
  dosTransferBuffer = {};
  pageRing = {};
}
