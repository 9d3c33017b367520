// Display memory: zero from the start, zero after zeroAll wherever it was written, at the same
// place.
#include "machine/adapter/display_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
bool allZero(const DisplayMemory& memory) {
  const std::uint16_t* words = memory.data();
  return std::all_of(words, words + memory.size(), [](std::uint16_t w) { return w == 0; });
}

TEST(DisplayMemory, ZeroAtFirstAndAfterEveryZeroAll) {
  // One word, a size that ends inside a page, and the 2 MiB aperture.
  for (const std::size_t words : {std::size_t{1}, std::size_t{2049}, std::size_t{0x100000}}) {
    DisplayMemory memory(words);
    ASSERT_EQ(memory.size(), words);
    EXPECT_TRUE(allZero(memory)) << words << " words, fresh";
    std::uint16_t* const start = memory.data();
    for (int round = 0; round < 2; ++round) {
      // The first and last words, a word either side of a page boundary, and
      // (second round) every byte.
      if (round == 0) {
        if (words > 2048) memory[2047] = memory[2048] = 0xFFFF;
        memory[0] = 0xBEEF;
        memory[words - 1] = 0x1234;
      } else {
        std::memset(memory.data(), 0xA5, words * sizeof(std::uint16_t));
      }
      EXPECT_EQ(memory[words - 1], round == 0 ? 0x1234 : 0xA5A5) << words << " words";
      memory.zeroAll();
      EXPECT_EQ(memory.data(), start) << words << " words: the block stays where it was mapped";
      EXPECT_TRUE(allZero(memory)) << words << " words, round " << round;
    }
    memory[words / 2] = 7;
    EXPECT_EQ(memory[words / 2], 7) << words << " words: written again after zeroAll";
  }
}
}  // namespace
