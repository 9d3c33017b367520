// The emulated machine: the DPMI host's memory, the display adapter and what shows it.
#pragma once

#include <memory>

#include "platform/adapter/video_adapter.h"
#include "platform/host/conventional_memory.h"
#include "platform/host/descriptor_table.h"
#include "platform/host/linear_memory.h"
#include "platform/machine_settings.h"
#include "platform/screens/monitor.h"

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
