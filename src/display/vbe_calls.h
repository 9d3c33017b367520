// The VBE functions the display uses, each through callVideoBios with interrupt 10h.
#pragma once

#include <cstdint>

constexpr int controllerInfoBytes = 512;
constexpr int modeInfoBytes = 256;
constexpr int totalMemoryOffset = 18;  // in the controller block: 64 KiB blocks, 16 bits
constexpr int physBasePtrOffset = 40;  // in the mode block: the frame buffer's physical address

// 4F00h with the VBE2 request signature; the first call allocates the transfer
// buffer and prints its "DOS MEM" line. True when the status is 004Fh.
bool vbeGetControllerInfo(std::uint8_t* block);
// 4F01h for a mode.
bool vbeGetModeInfo(int mode, std::uint8_t* block);
// 4F02h; with frameBuffer, the mode with its linear frame buffer (bit 14), which is
// then mapped (2 MiB, or mappingBytes where that is more) and its linear address stored
// there.
bool vbeSetMode(int mode, std::uint32_t* frameBuffer, std::uint32_t mappingBytes = 0);
// 4F07h with BL = 80h: the display starts at this pixel of this scan line from the
// next vertical retrace on.
bool vbeSetDisplayStart(int firstPixel, int firstScanLine);

// Little-endian fields of the VBE blocks.
std::uint32_t readBlock16(const std::uint8_t* block, int offset);
std::uint32_t readBlock32(const std::uint8_t* block, int offset);
