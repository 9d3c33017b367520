// Linear addresses of the emulated DPMI host and the host memory behind them.
#include "machine/host/linear_memory.h"

// Places physical regions one after another from nextAddress_ and turns linear addresses back into
// host pointers. Mappings are not removed, so an address stays good for the object's lifetime.
std::optional<std::uint32_t> LinearMemory::map(std::uint32_t physical, std::uint32_t size,
                                               std::uint8_t* host) {
  for (const Mapping& m : mappings_) {
    if (m.physical == physical && m.size == size && m.host == host) return m.linear;
  }
  // Whole 4 KiB pages keep the next mapping aligned: 1001h bytes advance nextAddress_ by 2000h.
  const std::uint64_t rounded = (static_cast<std::uint64_t>(size) + 0xFFF) & ~std::uint64_t{0xFFF};
  if (nextAddress_ + rounded > 0x100000000ull) return std::nullopt;
  const auto linear = static_cast<std::uint32_t>(nextAddress_);
  mappings_.push_back(Mapping{linear, physical, size, host});
  nextAddress_ += rounded;
  return linear;
}

std::uint8_t* LinearMemory::at(std::uint32_t linear, std::uint32_t count) {
  if (linear < realModeAddressBytes) return conventional_.at(linear, count);
  for (const Mapping& m : mappings_) {
    // Comparing differences, not sums, avoids 32-bit overflow near the top.
    if (linear >= m.linear && linear - m.linear <= m.size &&
        count <= m.size - (linear - m.linear)) {
      return m.host + (linear - m.linear);
    }
  }
  return nullptr;
}
