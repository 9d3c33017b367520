// Mapping the physical frame buffer into the program's linear address space.
#pragma once

#include <cstdint>

struct PhysicalMapping {
  std::uint32_t handle;   // not used
  std::uint32_t size;     // bytes
  std::uint32_t address;  // physical going in, linear coming out
};

// DPMI 0800h. 0 with mapping.address the linear address; -1 with its message on
// standard error and the address unchanged.
int mapPhysicalRegion(PhysicalMapping& mapping);

// The program's pointer to a linear address of a mapped region (the flat data
// segment's view of it).
std::uint8_t* linearAddressPointer(std::uint32_t linear, std::uint32_t bytes);
