// The one emulated machine of the process.
#include "machine/emulated_machine.h"

#include <cstdlib>

#include "machine/adapter/video_rom.h"

namespace {
// Keeps the process's single machine: machine() builds it on first use, resetEmulatedMachine
// replaces it, and an exit handler destroys it.
std::unique_ptr<EmulatedMachine> current;

void shutDownAtExit() { current.reset(); }

void install(std::unique_ptr<EmulatedMachine> fresh) {
  static const bool registered = std::atexit(shutDownAtExit) == 0;
  (void)registered;
  current.reset();
  current = std::move(fresh);
}
}  // namespace

// The monitor keeps a reference to its settings, so it gets the member, which lives as long as the
// machine, not the parameter.
EmulatedMachine::EmulatedMachine(const MachineSettings& settings)
    : settings(settings),
      adapter(settings.videoMemoryBlocks, settings.resolutionScale),
      monitor(this->settings) {
  installVideoRom(conventional, settings.resolutionScale);
}

EmulatedMachine& machine() {
  if (!current) install(std::make_unique<EmulatedMachine>(settingsFromEnvironment()));
  return *current;
}

void resetEmulatedMachine(const MachineSettings& settings) {
  install(std::make_unique<EmulatedMachine>(settings));
}
