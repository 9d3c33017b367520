// The adapter's ROM at C000:0000: its name strings and mode list, and the VBE blocks built from
// them.
#pragma once

#include <cstdint>

#include "machine/adapter/video_adapter.h"
#include "machine/host/conventional_memory.h"

constexpr std::uint16_t videoRomSegment = 0xC000;

// Writes the ROM's strings and mode list into real-mode memory.
void installVideoRom(ConventionalMemory& memory, int resolutionScale = 1);

// The controller information block at segment:offset: the VBE 2.0 form (512 bytes,
// strings and mode list inside the block) when it starts with the request signature
// VBE2, else the 256-byte form pointing into the ROM.
void writeControllerInfo(std::uint8_t* block, bool vbe2, std::uint16_t segment,
                         std::uint16_t offset, const VideoAdapter& adapter);
// The 256-byte mode information block of a mode.
void writeModeInfo(std::uint8_t* block, const VideoMode& mode, const VideoAdapter& adapter);
