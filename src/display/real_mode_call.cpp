// Real-mode interrupts through DPMI function 0300h.
#include "display/real_mode_call.h"

#include "machine/dpmi_host.h"

int callVideoBios(int interrupt, RealModeCallStructure& call) {
  DpmiRegisters regs;
  regs.eax = 0x0300;
  regs.ebx = static_cast<std::uint32_t>(interrupt) & 0xFF;  // BL = interrupt, BH = 0
  regs.ecx = 0;                                             // no stack words to copy
  regs.esEdi = &call;
  dpmiInterrupt(regs);
  return regs.carry ? -1 : 0;
}
