// The local descriptor table of the emulated DPMI host.
#include "machine/host/descriptor_table.h"

namespace {
// Selectors of the table: index in bits 3..15, table bit 2 set (local), privilege 3.
constexpr std::uint16_t firstIndex = 32;
// An index has 13 bits, hence 8192 entries, less the 32 that are not given out.
constexpr std::size_t capacity = 8192 - firstIndex;

std::uint16_t selectorOf(std::size_t entry) {
  // Entry 0 gives (32 << 3) | 7 = 107h, entry 1 gives 10Fh.
  return static_cast<std::uint16_t>(((entry + firstIndex) << 3) | 0x7);
}
}  // namespace

std::optional<std::uint16_t> DescriptorTable::allocate(const Descriptor& descriptor) {
  // A released entry is reused before the table grows, so an old selector can come to name a new
  // descriptor.
  std::size_t entry = 0;
  while (entry < entries_.size() && entries_[entry].used) ++entry;
  if (entry >= capacity) return std::nullopt;
  if (entry == entries_.size()) entries_.emplace_back();
  entries_[entry] = Entry{true, descriptor};
  return selectorOf(entry);
}

bool DescriptorTable::release(std::uint16_t selector) {
  if ((selector & 0x7) != 0x7 || (selector >> 3) < firstIndex) return false;
  // The test above rules out an index below 32, so this cannot wrap.
  const std::size_t entry = (selector >> 3) - firstIndex;
  if (entry >= entries_.size() || !entries_[entry].used) return false;
  entries_[entry].used = false;
  return true;
}

const Descriptor* DescriptorTable::find(std::uint16_t selector) const {
  if ((selector & 0x7) != 0x7 || (selector >> 3) < firstIndex) return nullptr;
  const std::size_t entry = (selector >> 3) - firstIndex;
  if (entry >= entries_.size() || !entries_[entry].used) return nullptr;
  // Points into the vector: an allocate that grows the table may invalidate it.
  return &entries_[entry].descriptor;
}
