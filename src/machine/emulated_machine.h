// The emulated machine: the DPMI host's memory, the display adapter and what shows it.
#pragma once

#include <memory>

#include "machine/adapter/video_adapter.h"
#include "machine/host/conventional_memory.h"
#include "machine/host/descriptor_table.h"
#include "machine/host/linear_memory.h"
#include "machine/machine_settings.h"
#include "machine/monitor.h"

struct EmulatedMachine {
  explicit EmulatedMachine(const MachineSettings& settings);

  MachineSettings settings;
  ConventionalMemory conventional;
  LinearMemory linear{conventional};
  DescriptorTable descriptors;
  VideoAdapter adapter;
  Monitor monitor;
};

// The machine, made from the environment's settings at first use and shut down at exit.
EmulatedMachine& machine();
// Shuts the machine down and starts a fresh one with these settings (for tests).
void resetEmulatedMachine(const MachineSettings& settings);
