// Physical address mapping through DPMI function 0800h.
#include "display/physical_mapping.h"

#include <cstdio>

#include "machine/dpmi_host.h"

// Passes the host a physical address and size as 16-bit halves, then overwrites the address with
// the linear one, so a mapping that succeeded must not be passed in again unchanged.
int mapPhysicalRegion(PhysicalMapping& mapping) {
  DpmiRegisters regs;
  regs.eax = 0x0800;
  regs.ebx = mapping.address >> 16;  // BX:CX = physical address
  regs.ecx = mapping.address & 0xFFFF;
  regs.esi = mapping.size >> 16;  // SI:DI = size
  regs.edi = mapping.size & 0xFFFF;
  dpmiInterrupt(regs);
  if (regs.carry) {
    std::fputs("__dpmi_physical_address_mapping failed!\n", stderr);
    return -1;
  }
  // BX 0x8012 and CX 0x3000 join to 0x80123000.
  mapping.address = (regs.ebx & 0xFFFF) << 16 | (regs.ecx & 0xFFFF);
  return 0;
}

std::uint8_t* linearAddressPointer(std::uint32_t linear, std::uint32_t bytes) {
  return linearPointer(linear, bytes);
}
