// The state of the emulated display adapter: display memory, mode, display start, DAC, retrace.
#pragma once

#include <cstdint>
#include <span>

#include "machine/adapter/display_memory.h"
#include "machine/adapter/retrace_clock.h"
#include "machine/adapter/vga_dac.h"
#include "machine/adapter/video_modes.h"

// Where the linear frame buffer lies in physical memory.
constexpr std::uint32_t physicalBaseAddress = 0xE0000000;
// The frame buffer aperture spans at least 2 MiB, however little memory is fitted.
constexpr std::uint32_t minimumApertureBytes = 0x200000;

struct VideoAdapter {
  explicit VideoAdapter(int totalMemoryBlocks, int resolutionScale = 1);

  // Display memory as TotalMemory reports it.
  std::uint32_t memoryBytes() const {
    return static_cast<std::uint32_t>(totalMemoryBlocks) * 0x10000u;
  }
  // The whole aperture, held as 16-bit words so that 16-bit pixels are real objects.
  std::uint32_t apertureBytes() const { return static_cast<std::uint32_t>(memory.size() * 2); }
  std::uint8_t* apertureStart() { return reinterpret_cast<std::uint8_t*>(memory.data()); }
  std::span<const std::uint16_t> words() const { return memory; }
  // The byte offset of the first displayed pixel.
  std::uint32_t startOffset() const;

  std::uint16_t totalMemoryBlocks;
  int resolutionScale;  // which larger mode the adapter offers (videoModes)
  DisplayMemory memory;
  const VideoMode* mode = nullptr;  // null: the 80x25 text mode
  std::uint32_t startPixel = 0;
  std::uint32_t startLine = 0;
  std::uint16_t lastModeRequest = 0;  // BX of the last 4F02h call
  VgaDac dac;
  RetraceClock clock;
};
