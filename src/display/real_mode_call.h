// Calls of real-mode interrupts through the DPMI host, with the DPMI real-mode call structure.
#pragma once

#include <cstddef>
#include <cstdint>

// The register image a simulated real-mode interrupt takes and gives back.
struct [[gnu::packed]] RealModeCallStructure {
  std::uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
  std::uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
static_assert(sizeof(RealModeCallStructure) == 50);
static_assert(offsetof(RealModeCallStructure, eax) == 28 &&
              offsetof(RealModeCallStructure, flags) == 32 &&
              offsetof(RealModeCallStructure, es) == 34 &&
              offsetof(RealModeCallStructure, ss) == 48);

// DPMI 0300h: simulates real-mode interrupt `interrupt` with the registers in call,
// which holds the interrupt's register results afterwards. SS:SP 0 lets the host
// supply the stack. 0, or -1 when the host refused.
int callVideoBios(int interrupt, RealModeCallStructure& call);
