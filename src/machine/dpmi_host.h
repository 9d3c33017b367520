// The emulated DPMI host, interrupt 31h: DOS memory, real-mode interrupts, physical mappings.
#pragma once

#include <cstddef>
#include <cstdint>

// The DPMI real-mode call structure: the register image a simulated real-mode interrupt
// (function 0300h) takes at ES:EDI and gives back there, 50 bytes.
struct [[gnu::packed]] RealModeCallStructure {
  std::uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  std::uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
static_assert(sizeof(RealModeCallStructure) == 50);
static_assert(offsetof(RealModeCallStructure, eax) == 28 &&
              offsetof(RealModeCallStructure, flags) == 32 &&
              offsetof(RealModeCallStructure, es) == 34 &&
              offsetof(RealModeCallStructure, ss) == 48);

// The register set of an interrupt 31h call, in and out.
struct DpmiRegisters {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
  std::uint16_t es = 0;
  // ES:EDI of a function that reads or writes a block of the program's memory
  // (0300h: the real-mode call structure). The program lives outside the 32-bit
  // space the host emulates, so the block is named by a pointer.
  void* esEdi = nullptr;
  bool carry = false;  // set on return when the function failed; AX holds the error code
};

// Functions 0100h (allocate DOS memory: BX paragraphs -> AX segment, DX selector),
// 0101h (free DOS memory: DX selector), 0300h (simulate real-mode interrupt BL with
// the 50-byte call structure at ES:EDI) and 0800h (map BX:CX physical, SI:DI bytes ->
// BX:CX linear). Anything else fails with 8001h.
void dpmiInterrupt(DpmiRegisters& regs);

// Copies between the program's memory and memory named by a selector. An access
// outside the selector's limit is a protection fault that ends the process.
void copyToSelector(std::uint16_t selector, std::uint32_t offset, const void* source,
                    std::size_t bytes);
void copyFromSelector(std::uint16_t selector, std::uint32_t offset, void* target,
                      std::size_t bytes);

// The program's pointer to bytes at a 32-bit linear address (how a DOS extender
// reaches linear memory through its flat data segment); null unless the bytes lie
// inside the real-mode memory or one mapped region.
std::uint8_t* linearPointer(std::uint32_t linear, std::uint32_t bytes);
