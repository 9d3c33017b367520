// The transfer buffer in conventional memory, allocated at the first VBE information call.
#include "display/dos_memory.h"

#include <cstdio>
#include <cstdlib>

#include "machine/dpmi_host.h"

DosTransferBuffer dosTransferBuffer;

int allocDosBuffer(int paragraphs, std::uint16_t* selector) {
  DpmiRegisters regs;
  regs.eax = 0x0100;
  regs.ebx = static_cast<std::uint32_t>(paragraphs) & 0xFFFF;
  dpmiInterrupt(regs);
  if (regs.carry) {
    *selector = 0;
    return -1;
  }
  *selector = static_cast<std::uint16_t>(regs.edx);
  return static_cast<int>(regs.eax & 0xFFFF);
}

void freeDosBuffer() {
  DpmiRegisters regs;
  regs.eax = 0x0101;
  regs.edx = dosTransferBuffer.selector;
  dpmiInterrupt(regs);
  dosTransferBuffer.selector = 0;
}

bool ensureDosTransferBuffer(bool announce) {
  if (dosTransferBuffer.selector != 0) return true;
  const int segment = allocDosBuffer(transferBufferParagraphs, &dosTransferBuffer.selector);
  // Without the buffer no VBE call can be made: the call counts as failed.
  if (segment == -1) return false;
  dosTransferBuffer.segment = static_cast<std::uint16_t>(segment);
  if (announce) std::fprintf(stderr, "DOS MEM: %x:0000\n", static_cast<unsigned>(segment));
  std::atexit(freeDosBuffer);
  return true;
}

void copyToDosBuffer(const void* source, std::size_t bytes) {
  copyToSelector(dosTransferBuffer.selector, 0, source, bytes);
}

void copyFromDosBuffer(void* target, std::size_t bytes) {
  copyFromSelector(dosTransferBuffer.selector, 0, target, bytes);
}
