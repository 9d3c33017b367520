// The VGA colour registers: single entries, the whole palette, and an upload timed to the retrace.
#pragma once

#include <cstdint>

// 256 entries of red, green, blue, 6-bit values.
extern std::uint8_t dacPalette[768];

void readDacEntry(int index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue);
void writeDacEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// Registers 0..255 into dacPalette.
void readDacPalette();
// Waits for the next vertical retrace to begin, then writes entries 0..254 of
// dacPalette (register 255 keeps its value).
void setPaletteOnRetrace();
