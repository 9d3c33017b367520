// Digit runs eight characters at a time: the same ends and values as one character at a time.
#include "base/decimal_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {
const char* runEndOneAtATime(const char* p, const char* end) {
  while (p != end && *p >= '0' && *p <= '9') ++p;
  return p;
}

std::uint64_t valueOneAtATime(const char* from, const char* to) {
  std::uint64_t value = 0;
  for (; from != to; ++from) value = value * 10 + static_cast<unsigned>(*from - '0');
  return value;
}

// Texts of digits broken by every byte value (the neighbours of '0' and '9',
// and 0xFA to 0xFF, whose carries cross into the next byte, most often), read
// from every position and with the text ending at every point.
TEST(DecimalDigits, RunsAndValuesMatchOneAtATime) {
  std::mt19937 random(7);
  const unsigned char breakers[] = {'/',  ':',  '.',  ';',  ',',  'e',  ' ',  '\n',       0x00,
                                    0x2F, 0x3A, 0xFA, 0xFB, 0xFF, 0x80, 0xB0, 0x39 + 0x80};
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> text(1 + random() % 40);
    for (char& c : text) {
      const unsigned pick = random() % 8;
      if (pick < 5) {
        c = static_cast<char>('0' + random() % 10);
      } else if (pick < 7) {
        c = static_cast<char>(breakers[random() % sizeof breakers]);
      } else {
        c = static_cast<char>(random() % 256);
      }
    }
    for (std::size_t stop = 0; stop <= text.size(); ++stop) {
      const char* const end = text.data() + stop;
      for (const char* p = text.data(); p <= end; ++p) {
        const char* const runEnd = decimal_digits::skipDigits(p, end);
        ASSERT_EQ(runEnd, runEndOneAtATime(p, end))
            << "round " << round << " from " << (p - text.data()) << " to " << stop;
        for (const char* to = p; to <= runEnd && to - p <= 19; ++to) {
          ASSERT_EQ(decimal_digits::digitsValue(p, to, end), valueOneAtATime(p, to))
              << "round " << round << " digits " << (p - text.data()) << " to "
              << (to - text.data());
        }
      }
    }
  }
}
}  // namespace
