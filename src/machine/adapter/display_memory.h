// The adapter's display memory: 16-bit words that start zero and are zeroed cheaply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A fixed block of words at a fixed address. Where the host allows it, the
// block is anonymous memory that the kernel hands out zero-filled on first
// touch, and zeroing writes only the pages that are in memory: the rest are
// given back, to read as zero again.
class DisplayMemory {
 public:
  explicit DisplayMemory(std::size_t words);
  ~DisplayMemory();
  DisplayMemory(const DisplayMemory&) = delete;
  DisplayMemory& operator=(const DisplayMemory&) = delete;

  std::uint16_t* data() { return words_; }
  const std::uint16_t* data() const { return words_; }
  std::size_t size() const { return size_; }
  std::uint16_t& operator[](std::size_t i) { return words_[i]; }
  std::uint16_t operator[](std::size_t i) const { return words_[i]; }
  operator std::span<const std::uint16_t>() const { return {words_, size_}; }

  // Every word becomes 0; the block stays where it is.
  void zeroAll();

 private:
  bool zeroPages();

  std::uint16_t* words_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mappedBytes_ = 0;                 // 0: the block came from new[]
  [[maybe_unused]] std::size_t pageBytes_ = 0;  // used only where pages are given back
  std::vector<unsigned char> residency_;        // one byte per page, for mincore
};
