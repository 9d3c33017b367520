// Interrupt 31h of the emulated DPMI host and its selector copies.
#include "machine/dpmi_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/emulated_machine.h"
#include "machine/video_bios.h"

namespace {
constexpr std::uint32_t errorUnsupported = 0x8001;
constexpr std::uint32_t errorDescriptorUnavailable = 0x8011;
constexpr std::uint32_t errorLinearMemoryUnavailable = 0x8012;
constexpr std::uint32_t errorInsufficientMemory = 0x8013;
constexpr std::uint32_t errorInvalidValue = 0x8021;
constexpr std::uint32_t errorInvalidSelector = 0x8022;
constexpr std::uint32_t errorDosInsufficientMemory = 0x0008;
constexpr std::uint32_t errorDosInvalidBlock = 0x0009;

void fail(DpmiRegisters& regs, std::uint32_t code) {
  regs.carry = true;
  regs.eax = (regs.eax & 0xFFFF0000u) | code;
}

std::uint32_t low16(std::uint32_t value) { return value & 0xFFFF; }

void allocateDosMemory(EmulatedMachine& m, DpmiRegisters& regs) {
  const std::uint32_t paragraphs = low16(regs.ebx);
  if (paragraphs == 0 || paragraphs > 0x1000) {  // one selector spans at most 64 KiB here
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
  if (descriptor->base % 16 != 0 ||
      !m.conventional.release(static_cast<std::uint16_t>(descriptor->base / 16))) {
    return fail(regs, errorDosInvalidBlock);
  }
  m.descriptors.release(selector);
}

// The call structure: EDI, ESI, EBP, reserved, EBX, EDX, ECX, EAX (32 bits each,
// from byte 0), then flags, ES, DS, FS, GS, IP, CS, SP, SS (16 bits each, from byte 32).
constexpr std::size_t callStructureBytes = 50;

std::uint32_t get(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

void put(std::uint8_t* at, int bytes, std::uint32_t value) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void simulateRealModeInterrupt(DpmiRegisters& regs) {
  auto* call = static_cast<std::uint8_t*>(regs.esEdi);
  if (call == nullptr || low16(regs.ecx) != 0) return fail(regs, errorInvalidValue);
  RealModeRegisters r;
  r.edi = get(call + 0, 4);
  r.esi = get(call + 4, 4);
  r.ebp = get(call + 8, 4);
  r.ebx = get(call + 16, 4);
  r.edx = get(call + 20, 4);
  r.ecx = get(call + 24, 4);
  r.eax = get(call + 28, 4);
  r.flags = static_cast<std::uint16_t>(get(call + 32, 2));
  r.es = static_cast<std::uint16_t>(get(call + 34, 2));
  r.ds = static_cast<std::uint16_t>(get(call + 36, 2));
  r.fs = static_cast<std::uint16_t>(get(call + 38, 2));
  r.gs = static_cast<std::uint16_t>(get(call + 40, 2));
  // Only the video BIOS has a handler; any other vector returns at once.
  if ((regs.ebx & 0xFF) == 0x10) videoBiosInterrupt(r);
  put(call + 0, 4, r.edi);
  put(call + 4, 4, r.esi);
  put(call + 8, 4, r.ebp);
  put(call + 16, 4, r.ebx);
  put(call + 20, 4, r.edx);
  put(call + 24, 4, r.ecx);
  put(call + 28, 4, r.eax);
  put(call + 32, 2, r.flags);
  put(call + 34, 2, r.es);
  put(call + 36, 2, r.ds);
  put(call + 38, 2, r.fs);
  put(call + 40, 2, r.gs);
  static_assert(callStructureBytes == 50);
}

// Only the adapter's frame buffer aperture is there to be mapped.
void mapPhysicalAddress(EmulatedMachine& m, DpmiRegisters& regs) {
  const std::uint32_t physical = low16(regs.ebx) << 16 | low16(regs.ecx);
  const std::uint32_t size = low16(regs.esi) << 16 | low16(regs.edi);
  VideoAdapter& adapter = m.adapter;
  if (m.settings.failPhysicalMapping) return fail(regs, errorLinearMemoryUnavailable);
  if (size == 0 || physical < physicalBaseAddress ||
      physical - physicalBaseAddress > adapter.apertureBytes() ||
      size > adapter.apertureBytes() - (physical - physicalBaseAddress)) {
    return fail(regs, errorInvalidValue);
  }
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

std::uint8_t* selectorBytes(std::uint16_t selector, std::uint32_t offset, std::size_t bytes) {
  EmulatedMachine& m = machine();
  const Descriptor* descriptor = m.descriptors.find(selector);
  if (descriptor == nullptr) protectionFault(selector, offset, bytes);
  if (bytes == 0) return nullptr;
  if (offset > descriptor->limit || bytes - 1 > descriptor->limit - offset)
    protectionFault(selector, offset, bytes);
  std::uint8_t* at = m.linear.at(descriptor->base + offset, static_cast<std::uint32_t>(bytes));
  if (at == nullptr) protectionFault(selector, offset, bytes);
  return at;
}
}  // namespace

void dpmiInterrupt(DpmiRegisters& regs) {
  EmulatedMachine& m = machine();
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
  if (std::uint8_t* at = selectorBytes(selector, offset, bytes)) std::memcpy(at, source, bytes);
}

void copyFromSelector(std::uint16_t selector, std::uint32_t offset, void* target,
                      std::size_t bytes) {
  if (const std::uint8_t* at = selectorBytes(selector, offset, bytes))
    std::memcpy(target, at, bytes);
}

std::uint8_t* linearPointer(std::uint32_t linear, std::uint32_t bytes) {
  return machine().linear.at(linear, bytes);
}
