// The video BIOS of the emulated adapter, interrupt 10h: mode 03h and the VBE 2.0 functions.
#pragma once

#include <cstdint>

// The registers a real-mode interrupt sees and returns.
struct RealModeRegisters {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
  std::uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0;
};

// Interrupt 10h. Function 00h with mode 03h returns to the text console; 4F00h,
// 4F01h, 4F02h, 4F03h and 4F07h are served (status 004Fh in AX on success, 014Fh
// on failure, 034Fh when not valid in the current mode); other functions are not
// supported and leave AX as it was.
void videoBiosInterrupt(RealModeRegisters& regs);

// Port input and output: the DAC (3C7h, 3C8h, 3C9h) and the input status (3DAh).
std::uint8_t readPort(std::uint16_t port);
void writePort(std::uint16_t port, std::uint8_t value);
