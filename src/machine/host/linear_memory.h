// The host's 32-bit linear address space: the real-mode memory at 0, physical mappings above.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/host/conventional_memory.h"

// Where mappings of physical memory are placed: from 40000000h up, 4 KiB aligned.
constexpr std::uint32_t firstMappingAddress = 0x40000000;

class LinearMemory {
 public:
  explicit LinearMemory(ConventionalMemory& conventional) : conventional_(conventional) {}

  // Gives the host memory behind a physical region a linear address; mapping the
  // same region again yields the same address. Nothing when the space is full.
  std::optional<std::uint32_t> map(std::uint32_t physical, std::uint32_t size, std::uint8_t* host);
  // count bytes at a linear address, or null unless they lie inside one region.
  std::uint8_t* at(std::uint32_t linear, std::uint32_t count);

 private:
  struct Mapping {
    std::uint32_t linear;
    std::uint32_t physical;
    std::uint32_t size;
    std::uint8_t* host;
  };
  ConventionalMemory& conventional_;
  std::vector<Mapping> mappings_;
  std::uint64_t nextAddress_ = firstMappingAddress;
};
