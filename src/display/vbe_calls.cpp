// VBE calls: each starts from an all-zero call structure and sets only its own registers.
#include "display/vbe_calls.h"

#include <algorithm>
#include <cstring>

#include "display/dos_memory.h"
#include "display/physical_mapping.h"
#include "display/real_mode_call.h"

namespace {
constexpr int videoInterrupt = 0x10;
constexpr std::uint32_t vbeOk = 0x004F;
constexpr std::uint32_t linearFrameBufferBit = 0x4000;
constexpr std::uint32_t frameBufferMappingBytes = 0x200000;  // 2 MiB
// The four bytes (no terminator) that ask for the VBE 2.0 form of the controller block.
constexpr std::uint8_t vbe2Signature[4] = {'V', 'B', 'E', '2'};

bool succeeded(const RealModeCallStructure& call) { return (call.eax & 0xFFFF) == vbeOk; }

// One information call: the block goes to the transfer buffer, the BIOS fills it in, it comes back.
bool informationCall(RealModeCallStructure& call, std::uint8_t* block, std::size_t bytes) {
  call.es = dosTransferBuffer.segment;
  call.edi = 0;
  copyToDosBuffer(block, bytes);
  callVideoBios(videoInterrupt, call);
  copyFromDosBuffer(block, bytes);
  return succeeded(call);
}
}  // namespace

std::uint32_t readBlock16(const std::uint8_t* block, int offset) {
  return static_cast<std::uint32_t>(block[offset]) | static_cast<std::uint32_t>(block[offset + 1])
                                                         << 8;
}

std::uint32_t readBlock32(const std::uint8_t* block, int offset) {
  return readBlock16(block, offset) | readBlock16(block, offset + 2) << 16;
}

bool vbeGetControllerInfo(std::uint8_t* block) {
  RealModeCallStructure call{};
  if (!ensureDosTransferBuffer(true)) return false;
  std::memcpy(block, vbe2Signature, sizeof vbe2Signature);
  call.eax = 0x4F00;
  return informationCall(call, block, controllerInfoBytes);
}

bool vbeGetModeInfo(int mode, std::uint8_t* block) {
  RealModeCallStructure call{};
  if (!ensureDosTransferBuffer(false)) return false;
  call.eax = 0x4F01;
  call.ecx = static_cast<std::uint32_t>(mode);
  return informationCall(call, block, modeInfoBytes);
}

bool vbeSetMode(int mode, std::uint32_t* frameBuffer, std::uint32_t mappingBytes) {
  RealModeCallStructure call{};
  call.eax = 0x4F02;
  // Bit 15 stays clear, so the BIOS clears display memory.
  call.ebx = static_cast<std::uint32_t>(mode) | (frameBuffer != nullptr ? linearFrameBufferBit : 0);
  callVideoBios(videoInterrupt, call);
  if (!succeeded(call)) return false;
  if (frameBuffer == nullptr) return true;

  std::uint8_t modeInfo[modeInfoBytes];
  if (!vbeGetModeInfo(mode, modeInfo)) return false;
  PhysicalMapping mapping{0, std::max(frameBufferMappingBytes, mappingBytes),
                          readBlock32(modeInfo, physBasePtrOffset)};
  if (mapPhysicalRegion(mapping) != 0) return false;
  *frameBuffer = mapping.address;
  return true;
}

bool vbeSetDisplayStart(int firstPixel, int firstScanLine) {
  RealModeCallStructure call{};
  call.eax = 0x4F07;
  call.ebx = 0x0080;  // BL = 80h: during the vertical retrace; BH = 0
  call.ecx = static_cast<std::uint32_t>(firstPixel);
  call.edx = static_cast<std::uint32_t>(firstScanLine);
  callVideoBios(videoInterrupt, call);
  return succeeded(call);
}
