// The real-mode address space: 1 MiB and the area above it, and the DOS memory arena in it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Every address a real-mode segment:offset pair can form (up to FFFF:FFFF).
constexpr std::uint32_t realModeAddressBytes = 0x10FFF0;
// The arena of DOS memory blocks: segments 1000h up to 9F40h, below the BIOS data
// area at the top of conventional memory. Blocks are taken from the top down.
constexpr std::uint16_t arenaFirstSegment = 0x1000;
constexpr std::uint16_t arenaEndSegment = 0x9F40;

class ConventionalMemory {
 public:
  ConventionalMemory();

  // Allocates a block of paragraphs (16 bytes each); its first segment, or nothing.
  std::optional<std::uint16_t> allocate(std::uint32_t paragraphs);
  // Releases the block starting at segment; false when no block starts there.
  bool release(std::uint16_t segment);
  // The paragraphs of the largest block that could be allocated now.
  std::uint32_t largestFree() const;

  // count bytes at a real-mode linear address, or null when they run past the end.
  std::uint8_t* at(std::uint32_t address, std::uint32_t count);
  std::uint8_t* at(std::uint16_t segment, std::uint16_t offset, std::uint32_t count) {
    return at(static_cast<std::uint32_t>(segment) * 16u + offset, count);
  }

 private:
  struct Block {
    std::uint16_t segment;
    std::uint32_t paragraphs;
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<Block> blocks_;  // sorted by segment, descending
};
