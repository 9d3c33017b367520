// PC keyboard scan codes, as the BIOS reports keys without a character code.
#pragma once

#include <cstdint>

constexpr std::uint8_t scanF1 = 0x3B;  // F1..F10 are 3Bh..44h
constexpr std::uint8_t scanF11 = 0x85;
constexpr std::uint8_t scanF12 = 0x86;
constexpr std::uint8_t scanHome = 0x47;
constexpr std::uint8_t scanUp = 0x48;
constexpr std::uint8_t scanPageUp = 0x49;
constexpr std::uint8_t scanLeft = 0x4B;
constexpr std::uint8_t scanRight = 0x4D;
constexpr std::uint8_t scanEnd = 0x4F;
constexpr std::uint8_t scanDown = 0x50;
constexpr std::uint8_t scanPageDown = 0x51;
constexpr std::uint8_t scanInsert = 0x52;
constexpr std::uint8_t scanDelete = 0x53;

// The code of Alt with a letter (the letter key's scan code) or a digit (78h..81h
// for 1..9, 0); 0 for any other character.
std::uint8_t altScanCode(char c);
