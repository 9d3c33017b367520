// Interrupt 10h and the VGA ports of the emulated adapter.
#include "machine/video_bios.h"

#include <cstring>

#include "machine/adapter/video_rom.h"
#include "machine/emulated_machine.h"

namespace {
// Answers interrupt 10h and port accesses from the state of the machine's adapter.
// videoBiosInterrupt passes AH = 4Fh to vbeFunction, which picks a handler by AL; the handlers
// change the register image in place and leave a status in AX. A mode must be set before
// displayStart can succeed, and both setMode and displayStart go on to the monitor, which opens
// the screen and shows the page.
constexpr std::uint32_t statusOk = 0x004F;
constexpr std::uint32_t statusFailed = 0x014F;
constexpr std::uint32_t statusInvalidInMode = 0x034F;

// Keeps the upper half of EAX; ax must fit in 16 bits.
void setAx(RealModeRegisters& regs, std::uint32_t ax) { regs.eax = (regs.eax & 0xFFFF0000u) | ax; }

void controllerInfo(EmulatedMachine& m, RealModeRegisters& regs) {
  const auto offset = static_cast<std::uint16_t>(regs.edi);
  std::uint8_t* block = m.conventional.at(regs.es, offset, 512);
  if (block == nullptr) return setAx(regs, statusFailed);
  // The block is input as well as output, so the caller's mark is read before the block is filled.
  const bool vbe2 = std::memcmp(block, "VBE2", 4) == 0;
  writeControllerInfo(block, vbe2, regs.es, offset, m.adapter);
  setAx(regs, statusOk);
}

void modeInfo(EmulatedMachine& m, RealModeRegisters& regs) {
  const VideoMode* mode =
      findVideoMode(static_cast<std::uint16_t>(regs.ecx & 0x1FF), m.adapter.resolutionScale);
  std::uint8_t* block = m.conventional.at(regs.es, static_cast<std::uint16_t>(regs.edi), 256);
  if (mode == nullptr || block == nullptr) return setAx(regs, statusFailed);
  writeModeInfo(block, *mode, m.adapter);
  setAx(regs, statusOk);
}

// BX: the mode in bits 0..8, bit 14 for the linear frame buffer, bit 15 to keep
// display memory as it is.
void setMode(EmulatedMachine& m, RealModeRegisters& regs) {
  const auto request = static_cast<std::uint16_t>(regs.ebx);
  VideoAdapter& adapter = m.adapter;
  adapter.lastModeRequest = request;
  const VideoMode* mode = findVideoMode(request & 0x1FF, adapter.resolutionScale);
  if (mode == nullptr || mode->pageBytes() > adapter.memoryBytes())
    return setAx(regs, statusFailed);
  // The checks above come first, so a refused mode leaves display memory, the current mode and the
  // display start unchanged.
  if ((request & 0x8000) == 0) adapter.memory.zeroAll();
  adapter.mode = mode;
  adapter.startPixel = 0;
  adapter.startLine = 0;
  m.monitor.modeSet(*mode, adapter.clock);
  setAx(regs, statusOk);
}

void currentMode(EmulatedMachine& m, RealModeRegisters& regs) {
  // Bit 14 is reported for any graphics mode, whatever was requested: a mode numbered 101h gives
  // BX = 4101h.
  regs.ebx = (regs.ebx & 0xFFFF0000u) |
             (m.adapter.mode != nullptr ? 0x4000u | m.adapter.mode->number : 0x0003u);
  setAx(regs, statusOk);
}

// BL 00h: set now; 80h: set at the start of the next vertical retrace; 01h: get.
// CX is the first pixel of the scan line, DX the first scan line.
void displayStart(EmulatedMachine& m, RealModeRegisters& regs) {
  VideoAdapter& adapter = m.adapter;
  if (adapter.mode == nullptr) return setAx(regs, statusInvalidInMode);
  const std::uint32_t subfunction = regs.ebx & 0xFFFF;
  if (subfunction == 0x0001) {
    regs.ebx &= 0xFFFF0000u;
    regs.ecx = (regs.ecx & 0xFFFF0000u) | adapter.startPixel;
    regs.edx = (regs.edx & 0xFFFF0000u) | adapter.startLine;
    return setAx(regs, statusOk);
  }
  if (subfunction != 0x0000 && subfunction != 0x0080) return setAx(regs, statusFailed);
  const std::uint32_t pixel = regs.ecx & 0xFFFF, line = regs.edx & 0xFFFF;
  const VideoMode& mode = *adapter.mode;
  const std::uint64_t first =
      std::uint64_t{line} * mode.bytesPerScanLine() +
      std::uint64_t{pixel} * static_cast<std::uint32_t>(mode.bitsPerPixel / 8);
  if (pixel >= static_cast<std::uint32_t>(mode.width) ||
      first + mode.pageBytes() > adapter.memoryBytes()) {
    return setAx(regs, statusFailed);
  }
  // The wait precedes the new start, so the page changes only once the retrace has come.
  if (subfunction == 0x0080) adapter.clock.waitForNextRetrace();
  adapter.startPixel = pixel;
  adapter.startLine = line;
  // Does not return when a stop signal is pending: the monitor then ends the process.
  m.monitor.show(adapter);
  setAx(regs, statusOk);
}

void vbeFunction(EmulatedMachine& m, RealModeRegisters& regs) {
  // With AX untouched, AL lacks the 4Fh that marks a supported function.
  if (!m.settings.vbePresent) return;
  switch (regs.eax & 0xFF) {
    case 0x00:
      return controllerInfo(m, regs);
    case 0x01:
      return modeInfo(m, regs);
    case 0x02:
      return setMode(m, regs);
    case 0x03:
      return currentMode(m, regs);
    case 0x07:
      return displayStart(m, regs);
    default:
      return;
  }
}
}  // namespace

void videoBiosInterrupt(RealModeRegisters& regs) {
  EmulatedMachine& m = machine();
  const std::uint32_t function = (regs.eax >> 8) & 0xFF;
  if (function == 0x4F) return vbeFunction(m, regs);
  // Masking bit 7 lets both 03h and 83h return to text.
  if (function == 0x00 && (regs.eax & 0x7F) == 0x03) {
    m.adapter.mode = nullptr;
    m.monitor.textMode();
  }
}

std::uint8_t readPort(std::uint16_t port) {
  VideoAdapter& adapter = machine().adapter;
  // Bit 0 (display disabled) and bit 3 (vertical retrace) are set together.
  if (port == 0x3DA) return adapter.clock.readRetraceStatus() ? 0x09 : 0x00;
  return adapter.dac.read(port);
}

void writePort(std::uint16_t port, std::uint8_t value) {
  VideoAdapter& adapter = machine().adapter;
  adapter.dac.write(port, value, adapter.clock);
}
