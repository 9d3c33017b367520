// The real-mode address space and its top-down arena of DOS memory blocks.
#include "machine/host/conventional_memory.h"

#include <algorithm>

// Hands out blocks of DOS memory from an arena inside one zero-filled buffer. The block list,
// sorted by descending segment, is the only record of what is taken: allocate and largestFree work
// out the gaps from it, and release just drops an entry, so free neighbours join by themselves.
ConventionalMemory::ConventionalMemory() : bytes_(realModeAddressBytes, 0) {}

std::optional<std::uint16_t> ConventionalMemory::allocate(std::uint32_t paragraphs) {
  if (paragraphs == 0) return std::nullopt;
  // Walk the gaps from the top of the arena down; take the first that fits, at its top.
  std::uint32_t gapEnd = arenaEndSegment;
  // The extra pass with i == blocks_.size() covers the gap below the lowest block, down to the
  // arena's start.
  for (std::size_t i = 0; i <= blocks_.size(); ++i) {
    const std::uint32_t gapStart =
        i < blocks_.size() ? blocks_[i].segment + blocks_[i].paragraphs : arenaFirstSegment;
    if (gapEnd - gapStart >= paragraphs) {
      // In an empty arena, 10h paragraphs give segment 9F40h - 10h = 9F30h. Inserting at i keeps
      // the list descending.
      const auto segment = static_cast<std::uint16_t>(gapEnd - paragraphs);
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i), Block{segment, paragraphs});
      return segment;
    }
    if (i < blocks_.size()) gapEnd = blocks_[i].segment;
  }
  return std::nullopt;
}

bool ConventionalMemory::release(std::uint16_t segment) {
  const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                  [segment](const Block& b) { return b.segment == segment; });
  if (found == blocks_.end()) return false;
  blocks_.erase(found);
  return true;
}

std::uint32_t ConventionalMemory::largestFree() const {
  std::uint32_t largest = 0;
  std::uint32_t gapEnd = arenaEndSegment;
  for (std::size_t i = 0; i <= blocks_.size(); ++i) {
    const std::uint32_t gapStart =
        i < blocks_.size() ? blocks_[i].segment + blocks_[i].paragraphs : arenaFirstSegment;
    largest = std::max(largest, gapEnd - gapStart);
    if (i < blocks_.size()) gapEnd = blocks_[i].segment;
  }
  return largest;
}

std::uint8_t* ConventionalMemory::at(std::uint32_t address, std::uint32_t count) {
  // Testing address first keeps the subtraction from wrapping.
  if (address > realModeAddressBytes || count > realModeAddressBytes - address) return nullptr;
  return bytes_.data() + address;
}
