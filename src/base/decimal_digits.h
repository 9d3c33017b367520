// Runs of decimal digits: where they end and what they are worth, eight characters at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace decimal_digits {
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every power of ten that fits 64 bits.
inline constexpr std::uint64_t powersOfTen[] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};

// Eight characters at a time on a little-endian host, where the first
// character is the lowest byte of the word; one at a time elsewhere.
inline constexpr bool wordAtATime = std::endian::native == std::endian::little;

inline std::uint64_t loadEight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the eight characters of the word are digits before the first
// one that is not. A byte is a digit when its high nibble is 3 and stays 3
// once 6 is added (0x30 to 0x39 only). Adding 6 carries out of a byte only
// for 0xFA to 0xFF, which are not digits, and only into later characters,
// which are then not counted.
inline unsigned leadingDigits(std::uint64_t word) {
  constexpr std::uint64_t highNibbles = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t threes = 0x3030303030303030;
  const std::uint64_t notDigit =
      ((word & highNibbles) ^ threes) | (((word + 0x0606060606060606) & highNibbles) ^ threes);
  // The top bit of every byte that is not zero (no carry: 0x7F + 0x7F < 0x100).
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t flags = (((notDigit & low7) + low7) | notDigit) & 0x8080808080808080;
  return flags == 0 ? 8u : static_cast<unsigned>(std::countr_zero(flags)) / 8;
}

// The value of the first count (1 to 8) characters of the word, all digits.
// Subtracting '0' from every byte borrows only from bytes after a character
// below '0', so not from those digits; shifting them to the top of the word
// puts 8 - count zero digits in front. Then pairs, fours and the eight are
// combined in place: 10a + b < 2^8, 100a + b < 2^16, 10^4 a + b < 2^32.
inline std::uint32_t valueOfDigits(std::uint64_t word, unsigned count) {
  std::uint64_t v = (word - 0x3030303030303030) << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
  return static_cast<std::uint32_t>(v);
}

// The end of the run of digits that starts at p; nothing at or after end is read.
inline const char* skipDigits(const char* p, const char* end) {
  if constexpr (wordAtATime) {
    while (end - p >= 8) {
      const unsigned n = leadingDigits(loadEight(p));
      p += n;
      if (n < 8) return p;
    }
  }
  while (p != end && isDigit(*p)) ++p;
  return p;
}

// The value of the digits [from, to), at most 19 of them; nothing at or after
// end is read.
inline std::uint64_t digitsValue(const char* from, const char* to, const char* end) {
  std::uint64_t value = 0;
  if constexpr (wordAtATime) {
    for (; to - from >= 8; from += 8) value = value * 100000000 + valueOfDigits(loadEight(from), 8);
    const auto rest = static_cast<unsigned>(to - from);
    if (rest != 0 && end - from >= 8) {
      return value * powersOfTen[rest] + valueOfDigits(loadEight(from), rest);
    }
  }
  for (; from != to; ++from) value = value * 10 + static_cast<unsigned>(*from - '0');
  return value;
}
}  // namespace decimal_digits
