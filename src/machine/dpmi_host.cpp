// Interrupt 31h of the emulated DPMI host and its selector copies.
#include "machine/dpmi_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/emulated_machine.h"
#include "machine/video_bios.h"

namespace {
// fail() returns these in AX; the two DOS codes serve only the conventional memory calls.
constexpr std::uint32_t errorUnsupported = 0x8001;
constexpr std::uint32_t errorDescriptorUnavailable = 0x8011;
constexpr std::uint32_t errorLinearMemoryUnavailable = 0x8012;
constexpr std::uint32_t errorInsufficientMemory = 0x8013;
constexpr std::uint32_t errorInvalidValue = 0x8021;
constexpr std::uint32_t errorInvalidSelector = 0x8022;
constexpr std::uint32_t errorDosInsufficientMemory = 0x0008;
constexpr std::uint32_t errorDosInvalidBlock = 0x0009;

// Keeps the upper half of EAX. The code is not masked, so it must fit in 16 bits.
void fail(DpmiRegisters& regs, std::uint32_t code) {
  regs.carry = true;
  regs.eax = (regs.eax & 0xFFFF0000u) | code;
}

std::uint32_t low16(std::uint32_t value) { return value & 0xFFFF; }

void allocateDosMemory(EmulatedMachine& m, DpmiRegisters& regs) {
  const std::uint32_t paragraphs = low16(regs.ebx);
  // The largest request, 0x1000 paragraphs, gives a limit of 0x1000 * 16 - 1 = 0xFFFF.
  if (paragraphs == 0 || paragraphs > 0x1000) {  // one selector spans at most 64 KiB here
    // A refused size reports the largest free block in BX, so the caller can ask again for less.
    regs.ebx = (regs.ebx & 0xFFFF0000u) | m.conventional.largestFree();
    return fail(regs, paragraphs == 0 ? errorInvalidValue : errorDosInsufficientMemory);
  }
  const auto segment = m.conventional.allocate(paragraphs);
  if (!segment) {
    regs.ebx = (regs.ebx & 0xFFFF0000u) | m.conventional.largestFree();
    return fail(regs, errorDosInsufficientMemory);
  }
  const auto selector =
      m.descriptors.allocate(Descriptor{std::uint32_t{*segment} * 16u, paragraphs * 16u - 1u});
  if (!selector) {
    // Without a selector the caller could never free the block through freeDosMemory, so it goes
    // back now.
    m.conventional.release(*segment);
    return fail(regs, errorDescriptorUnavailable);
  }
  regs.eax = (regs.eax & 0xFFFF0000u) | *segment;
  regs.edx = (regs.edx & 0xFFFF0000u) | *selector;
}

void freeDosMemory(EmulatedMachine& m, DpmiRegisters& regs) {
  const auto selector = static_cast<std::uint16_t>(regs.edx);
  const Descriptor* descriptor = m.descriptors.find(selector);
  if (descriptor == nullptr) return fail(regs, errorInvalidSelector);
  // The block is found again from the descriptor's base. A base off a paragraph boundary is
  // refused first, since the division would round it down to another segment.
  if (descriptor->base % 16 != 0 ||
      !m.conventional.release(static_cast<std::uint16_t>(descriptor->base / 16))) {
    return fail(regs, errorDosInvalidBlock);
  }
  // The selector goes last, so a call that fails to release the block leaves it usable.
  m.descriptors.release(selector);
}

// The call structure is read and written back as a whole; the fields the video BIOS does not
// take (reserved, IP, CS, SP, SS) go back as they came.
void simulateRealModeInterrupt(DpmiRegisters& regs) {
  // CX counts the words to copy to the real-mode stack; none are copied here, so any other count
  // than 0 is refused.
  if (regs.esEdi == nullptr || low16(regs.ecx) != 0) return fail(regs, errorInvalidValue);
  RealModeCallStructure call;
  std::memcpy(&call, regs.esEdi, sizeof call);
  RealModeRegisters r;
  r.edi = call.edi;
  r.esi = call.esi;
  r.ebp = call.ebp;
  r.ebx = call.ebx;
  r.edx = call.edx;
  r.ecx = call.ecx;
  r.eax = call.eax;
  r.flags = call.flags;
  r.es = call.es;
  r.ds = call.ds;
  r.fs = call.fs;
  r.gs = call.gs;
  // Only the video BIOS has a handler; any other vector returns at once.
  if ((regs.ebx & 0xFF) == 0x10) videoBiosInterrupt(r);
  call.edi = r.edi;
  call.esi = r.esi;
  call.ebp = r.ebp;
  call.ebx = r.ebx;
  call.edx = r.edx;
  call.ecx = r.ecx;
  call.eax = r.eax;
  call.flags = r.flags;
  call.es = r.es;
  call.ds = r.ds;
  call.fs = r.fs;
  call.gs = r.gs;
  std::memcpy(regs.esEdi, &call, sizeof call);
}

// Only the adapter's frame buffer aperture is there to be mapped.
void mapPhysicalAddress(EmulatedMachine& m, DpmiRegisters& regs) {
  // The address arrives in BX:CX and the size in SI:DI, high halves first.
  const std::uint32_t physical = low16(regs.ebx) << 16 | low16(regs.ecx);
  const std::uint32_t size = low16(regs.esi) << 16 | low16(regs.edi);
  VideoAdapter& adapter = m.adapter;
  if (m.settings.failPhysicalMapping) return fail(regs, errorLinearMemoryUnavailable);
  // Compares by subtraction because physical + size could wrap past 32 bits. With a 2 MiB
  // aperture, address 0xE0100000 leaves room for 0x100000 bytes. An address exactly at the
  // aperture's end passes the second test but leaves no room, so the third refuses it.
  if (size == 0 || physical < physicalBaseAddress ||
      physical - physicalBaseAddress > adapter.apertureBytes() ||
      size > adapter.apertureBytes() - (physical - physicalBaseAddress)) {
    return fail(regs, errorInvalidValue);
  }
  // Hands over a pointer into display memory itself, at the same offset as the physical address,
  // which relies on that block staying in place.
  const auto linear =
      m.linear.map(physical, size, adapter.apertureStart() + (physical - physicalBaseAddress));
  if (!linear) return fail(regs, errorInsufficientMemory);
  regs.ebx = (regs.ebx & 0xFFFF0000u) | (*linear >> 16);
  regs.ecx = (regs.ecx & 0xFFFF0000u) | (*linear & 0xFFFF);
}

[[noreturn]] void protectionFault(std::uint16_t selector, std::uint32_t offset, std::size_t bytes) {
  std::fprintf(stderr, "quorvane: general protection fault: %zu bytes at %04x:%08x\n", bytes,
               static_cast<unsigned>(selector), static_cast<unsigned>(offset));
  std::abort();
}

// Turns selector and offset into a host pointer. The selector is checked even for zero bytes, and
// a failed check ends the process, so a null result means just that there is nothing to copy.
std::uint8_t* selectorBytes(std::uint16_t selector, std::uint32_t offset, std::size_t bytes) {
  EmulatedMachine& m = machine();
  const Descriptor* descriptor = m.descriptors.find(selector);
  if (descriptor == nullptr) protectionFault(selector, offset, bytes);
  if (bytes == 0) return nullptr;
  // The limit is the last valid offset, not the size. With limit 511 and offset 510, two bytes
  // pass (1 <= 1) and three fault. Testing the offset first keeps the subtraction from wrapping.
  if (offset > descriptor->limit || bytes - 1 > descriptor->limit - offset)
    protectionFault(selector, offset, bytes);
  std::uint8_t* at = m.linear.at(descriptor->base + offset, static_cast<std::uint32_t>(bytes));
  if (at == nullptr) protectionFault(selector, offset, bytes);
  return at;
}
}  // namespace

void dpmiInterrupt(DpmiRegisters& regs) {
  EmulatedMachine& m = machine();
  // Cleared before the dispatch, so the handlers touch carry only through fail().
  regs.carry = false;
  switch (low16(regs.eax)) {
    case 0x0100:
      return allocateDosMemory(m, regs);
    case 0x0101:
      return freeDosMemory(m, regs);
    case 0x0300:
      return simulateRealModeInterrupt(regs);
    case 0x0800:
      return mapPhysicalAddress(m, regs);
    default:
      return fail(regs, errorUnsupported);
  }
}

void copyToSelector(std::uint16_t selector, std::uint32_t offset, const void* source,
                    std::size_t bytes) {
  // A zero-byte copy gets null here and skips memcpy, though its selector has still been checked.
  if (std::uint8_t* at = selectorBytes(selector, offset, bytes)) std::memcpy(at, source, bytes);
}

void copyFromSelector(std::uint16_t selector, std::uint32_t offset, void* target,
                      std::size_t bytes) {
  if (const std::uint8_t* at = selectorBytes(selector, offset, bytes))
    std::memcpy(target, at, bytes);
}

// Takes a linear address, such as mapPhysicalAddress returns in BX:CX, with no selector involved.
std::uint8_t* linearPointer(std::uint32_t linear, std::uint32_t bytes) {
  return machine().linear.at(linear, bytes);
}
