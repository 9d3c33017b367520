// Protected-mode selectors: each names a base linear address and a limit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct Descriptor {
  std::uint32_t base;   // linear address of byte 0
  std::uint32_t limit;  // last valid offset
};

class DescriptorTable {
 public:
  std::optional<std::uint16_t> allocate(const Descriptor& descriptor);
  bool release(std::uint16_t selector);
  // The descriptor a selector names, or null for a selector not allocated.
  const Descriptor* find(std::uint16_t selector) const;

 private:
  struct Entry {
    bool used = false;
    Descriptor descriptor{};
  };
  std::vector<Entry> entries_;
};
