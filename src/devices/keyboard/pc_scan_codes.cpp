// Scan codes of the letter and digit keys for Alt combinations.
#include "devices/keyboard/pc_scan_codes.h"

std::uint8_t altScanCode(char c) {
  // The letter keys' scan codes, a to z.
  static constexpr std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return letters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return letters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  if (c == '0') return 0x81;
  return 0;
}
