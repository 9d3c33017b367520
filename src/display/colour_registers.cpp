// Colour register access through the VGA ports 3C7h, 3C8h, 3C9h and 3DAh.
#include "display/colour_registers.h"

#include "machine/video_bios.h"

// Moves colours between the VGA registers and this shared array, one index write and three data
// accesses per entry. Changes made to the array reach the screen only when the upload runs.
std::uint8_t dacPalette[768];

namespace {
constexpr std::uint16_t dacReadIndex = 0x3C7;
constexpr std::uint16_t dacWriteIndex = 0x3C8;
constexpr std::uint16_t dacData = 0x3C9;
constexpr std::uint16_t inputStatus = 0x3DA;
constexpr std::uint8_t verticalRetrace = 0x08;
}  // namespace

void readDacEntry(int index, std::uint8_t* red, std::uint8_t* green, std::uint8_t* blue) {
  // One index write serves all three reads, since the adapter steps through red, green and blue by
  // itself; their order must stay.
  writePort(dacReadIndex, static_cast<std::uint8_t>(index));
  *red = readPort(dacData);
  *green = readPort(dacData);
  *blue = readPort(dacData);
}

void writeDacEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  writePort(dacWriteIndex, static_cast<std::uint8_t>(index));
  writePort(dacData, red);
  writePort(dacData, green);
  writePort(dacData, blue);
}

void readDacPalette() {
  for (int i = 0; i < 256; ++i)
    readDacEntry(i, &dacPalette[3 * i], &dacPalette[3 * i + 1], &dacPalette[3 * i + 2]);
}

void setPaletteOnRetrace() {
  // Without this loop, a call late in a retrace would start writing with little of it left.
  while ((readPort(inputStatus) & verticalRetrace) != 0) {
  }  // leave a retrace already in progress
  while ((readPort(inputStatus) & verticalRetrace) == 0) {
  }  // the next one has begun
  for (int i = 0; i < 255; ++i)
    writeDacEntry(i, dacPalette[3 * i], dacPalette[3 * i + 1], dacPalette[3 * i + 2]);
}
