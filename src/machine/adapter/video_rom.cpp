// The VBE controller and mode information blocks, laid out as VBE 2.0 defines them.
#include "machine/adapter/video_rom.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char oemString[] = "quorvane emulated display adapter";
constexpr char vendorName[] = "quorvane";
constexpr char productName[] = "emulated VBE 2.0 adapter";
constexpr char productRevision[] = "1.0";
// The controller block's first four bytes, without a terminator.
constexpr std::uint8_t vesaSignature[4] = {'V', 'E', 'S', 'A'};

// Offsets of the ROM's contents from C000:0000.
constexpr std::uint16_t romModeList = 0x0100;
constexpr std::uint16_t romStrings = 0x0120;

void put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
  put16(at, value & 0xFFFF);
  put16(at + 2, value >> 16);
}

std::uint32_t farPointer(std::uint16_t segment, std::uint32_t offset) {
  return static_cast<std::uint32_t>(segment) << 16 | (offset & 0xFFFF);
}

// The strings one after another: OEM name, vendor, product, revision.
constexpr const char* texts[4] = {oemString, vendorName, productName, productRevision};

std::uint32_t stringOffset(int index) {
  std::uint32_t offset = 0;
  for (int i = 0; i < index; ++i) offset += static_cast<std::uint32_t>(std::strlen(texts[i]) + 1);
  return offset;
}

void writeStrings(std::uint8_t* at) {
  for (int i = 0; i < 4; ++i)
    std::memcpy(at + stringOffset(i), texts[i], std::strlen(texts[i]) + 1);
}

// The mode numbers, ending in FFFFh.
void writeModeList(std::uint8_t* at, int resolutionScale) {
  for (const VideoMode& mode : videoModes(resolutionScale)) {
    put16(at, mode.number);
    at += 2;
  }
  put16(at, 0xFFFF);
}
}  // namespace

void installVideoRom(ConventionalMemory& memory, int resolutionScale) {
  writeModeList(memory.at(videoRomSegment, romModeList, 0x20), resolutionScale);
  writeStrings(memory.at(videoRomSegment, romStrings, 0x100));
}

void writeControllerInfo(std::uint8_t* block, bool vbe2, std::uint16_t segment,
                         std::uint16_t offset, const VideoAdapter& adapter) {
  std::memset(block, 0, vbe2 ? 512 : 256);
  std::memcpy(block, vesaSignature, sizeof vesaSignature);
  put16(block + 4, 0x0200);
  std::uint32_t strings[4];
  std::uint32_t modeList;
  if (vbe2) {
    // The mode list in the reserved area at byte 34, the strings in the OEM area at 256.
    writeModeList(block + 34, adapter.resolutionScale);
    writeStrings(block + 256);
    for (int i = 0; i < 4; ++i) strings[i] = farPointer(segment, offset + 256u + stringOffset(i));
    modeList = farPointer(segment, offset + 34u);
  } else {
    for (int i = 0; i < 4; ++i)
      strings[i] = farPointer(videoRomSegment, romStrings + stringOffset(i));
    modeList = farPointer(videoRomSegment, romModeList);
  }
  put32(block + 6, strings[0]);
  put32(block + 10, 0);  // capabilities: a fixed 6-bit DAC, VGA compatible
  put32(block + 14, modeList);
  put16(block + 18, adapter.totalMemoryBlocks);
  if (vbe2) {
    put16(block + 20, 0x0100);  // OEM software revision
    put32(block + 22, strings[1]);
    put32(block + 26, strings[2]);
    put32(block + 30, strings[3]);
  }
}

void writeModeInfo(std::uint8_t* block, const VideoMode& mode, const VideoAdapter& adapter) {
  std::memset(block, 0, 256);
  const std::uint32_t pages = adapter.memoryBytes() / mode.pageBytes();
  // Attributes: supported (when a page fits), optional information present, colour,
  // graphics, linear frame buffer available.
  put16(block + 0, (pages > 0 ? 0x01 : 0x00) | 0x02 | 0x08 | 0x10 | 0x80);
  put16(block + 16, mode.bytesPerScanLine());
  put16(block + 18, static_cast<std::uint32_t>(mode.width));
  put16(block + 20, static_cast<std::uint32_t>(mode.height));
  block[22] = 8;                            // character cell width
  block[23] = mode.height == 200 ? 8 : 16;  // character cell height
  block[24] = 1;                            // planes
  block[25] = static_cast<std::uint8_t>(mode.bitsPerPixel);
  block[26] = 1;                                             // banks
  block[27] = mode.format == PixelFormat::indexed8 ? 4 : 6;  // packed pixel or direct colour
  block[29] = static_cast<std::uint8_t>(std::min<std::uint32_t>(pages > 0 ? pages - 1 : 0, 255));
  block[30] = 1;
  if (mode.format == PixelFormat::rgb565) {
    const std::uint8_t fields[8] = {5, 11, 6, 5, 5, 0, 0, 0};
    std::memcpy(block + 31, fields, 8);
  } else if (mode.format == PixelFormat::bgr24) {
    const std::uint8_t fields[8] = {8, 16, 8, 8, 8, 0, 0, 0};
    std::memcpy(block + 31, fields, 8);
  }
  put32(block + 40, physicalBaseAddress);
}
