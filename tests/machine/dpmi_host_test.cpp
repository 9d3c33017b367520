// The emulated DPMI host: DOS memory blocks and selectors, physical mappings, refusals.
#include "machine/dpmi_host.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/display_fixture.h"

namespace {
// Runs one request and returns the registers as the host left them, so a test can read the results
// and the carry flag from one value. Registers not given are 0; a selector to free goes in dx,
// after two zeros for bx and cx.
DpmiRegisters call(std::uint32_t function, std::uint32_t bx = 0, std::uint32_t cx = 0,
                   std::uint32_t dx = 0, std::uint32_t si = 0, std::uint32_t di = 0) {
  DpmiRegisters regs;
  regs.eax = function;
  regs.ebx = bx;
  regs.ecx = cx;
  regs.edx = dx;
  regs.esi = si;
  regs.edi = di;
  dpmiInterrupt(regs);
  return regs;
}

// Blocks come from the top of the arena down; a selector reaches the block's bytes
// in real-mode memory; a freed block is taken again by the next allocation that fits.
TEST(DpmiHost, DosBlocksFromTheTopWithSelectorsOntoThem) {
  // The exact segments below hold only for an arena with nothing taken yet.
  freshDisplay();
  // Sizes are in paragraphs of 16 bytes: 64 are 0x40, so a block at 0x9F00 ends at 0x9F40, and the
  // next 16 (0x10) start at 0x9EF0.
  const DpmiRegisters first = call(0x0100, 64);
  const DpmiRegisters second = call(0x0100, 16);
  ASSERT_FALSE(first.carry);
  ASSERT_FALSE(second.carry);
  EXPECT_EQ(first.eax & 0xFFFF, 0x9F00u);
  EXPECT_EQ(second.eax & 0xFFFF, 0x9EF0u);
  const auto selector = static_cast<std::uint16_t>(first.edx);
  EXPECT_NE(selector, static_cast<std::uint16_t>(second.edx));

  const char text[] = "through the selector";
  // The 21 bytes with their NUL end at 1021, inside the block's 1024.
  copyToSelector(selector, 1000, text, sizeof text);
  EXPECT_EQ(std::memcmp(machine().conventional.at(0x9F00, 1000, sizeof text), text, sizeof text),
            0);
  char back[sizeof text] = {};
  copyFromSelector(selector, 1000, back, sizeof back);
  EXPECT_STREQ(back, text);

  EXPECT_FALSE(call(0x0101, 0, 0, selector).carry);
  EXPECT_EQ(call(0x0101, 0, 0, selector).eax & 0xFFFF, 0x8022u)
      << "a selector freed twice is invalid";
  // The hole runs from 0x9F00 to 0x9F40; 48 paragraphs are 0x30, and 0x9F40 - 0x30 = 0x9F10.
  EXPECT_EQ(call(0x0100, 48).eax & 0xFFFF, 0x9F10u) << "the freed block's top end";
}

TEST(DpmiHost, RefusalsSetCarryWithTheirCodes) {
  freshDisplay();
  struct Case {
    const char* what;
    DpmiRegisters regs;
    std::uint32_t code;
  };
  // The calls run while the table is built, in row order and on one machine. 0x1001 paragraphs are
  // 65552 bytes, 16 more than 64 KiB. For a mapping, bx:cx is the physical address and si:di the
  // size, each as high and low halves.
  const Case cases[] = {
      {"no paragraphs", call(0x0100, 0), 0x8021},
      {"more than a selector spans", call(0x0100, 0x1001), 0x0008},
      {"unknown selector freed", call(0x0101, 0, 0, 0x1234), 0x8022},
      {"mapping below the frame buffer", call(0x0800, 0xA000, 0, 0, 0x0001, 0), 0x8021},
      {"mapping past the aperture", call(0x0800, 0xE000, 0, 0, 0x0040, 1), 0x8021},
      {"mapping of no bytes", call(0x0800, 0xE000, 0, 0, 0, 0), 0x8021},
      {"an unsupported function", call(0x0501, 0, 0x1000), 0x8001},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.regs.carry) << c.what;
    EXPECT_EQ(c.regs.eax & 0xFFFF, c.code) << c.what;
  }
  // 0x8F40 paragraphs reach from segment 0x1000 up to 0x9F40, so the refused calls above took
  // nothing from the arena.
  const DpmiRegisters tooBig = call(0x0100, 0x1001);
  EXPECT_EQ(tooBig.ebx & 0xFFFF, 0x8F40u) << "BX tells the largest block there is";
}

// The frame buffer maps to a linear address above the real-mode memory; the same
// region mapped again is the same address; the pointer reaches display memory.
TEST(DpmiHost, PhysicalMappingOfTheFrameBuffer) {
  freshDisplay();
  const DpmiRegisters mapped = call(0x0800, 0xE000, 0x0000, 0, 0x0020, 0x0000);
  ASSERT_FALSE(mapped.carry);
  // The linear address comes back in halves, BX high and CX low.
  const std::uint32_t linear = (mapped.ebx & 0xFFFF) << 16 | (mapped.ecx & 0xFFFF);
  EXPECT_GE(linear, firstMappingAddress);
  const DpmiRegisters again = call(0x0800, 0xE000, 0x0000, 0, 0x0020, 0x0000);
  EXPECT_EQ((again.ebx & 0xFFFF) << 16 | (again.ecx & 0xFFFF), linear);
  EXPECT_EQ(linearPointer(linear, 0x200000), machine().adapter.apertureStart());
  // The offset is the mapping's last byte, so two bytes run one over: the whole range must fit,
  // not just its start.
  EXPECT_EQ(linearPointer(linear + 0x1FFFFF, 2), nullptr) << "past the mapping's end";
  EXPECT_EQ(linearPointer(0xB8000, 4000), machine().conventional.at(0xB800, 0, 4000))
      << "real-mode memory is linear too";

  // The request is the one that succeeded above, so only the setting can account for the refusal.
  MachineSettings failing = headlessSettings();
  failing.failPhysicalMapping = true;
  freshDisplay(failing);
  EXPECT_TRUE(call(0x0800, 0xE000, 0x0000, 0, 0x0020, 0x0000).carry);
}

// One paragraph gives a limit of 16 bytes and the copy asks for 17. The statement runs in a child
// process, so the machine it sets up and the fault stay out of the other tests.
TEST(DpmiHostDeathTest, CopyingPastASelectorsLimitIsAProtectionFault) {
  EXPECT_DEATH(
      {
        freshDisplay();
        const auto selector = static_cast<std::uint16_t>(call(0x0100, 1).edx);
        char bytes[17] = {};
        copyToSelector(selector, 0, bytes, sizeof bytes);
      },
      "general protection fault");
}
}  // namespace
