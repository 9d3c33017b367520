// The emulated video BIOS: the VBE blocks, mode setting, display start, text mode.
#include "machine/video_bios.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/adapter/video_rom.h"
#include "support/display_fixture.h"

namespace {
// The segment bios() passes in ES and block() reads from, so both must use this one constant for a
// test to see what the call wrote.
constexpr std::uint16_t blockSegment = 0x2000;

// Makes one BIOS call and returns the registers as the call left them, since videoBiosInterrupt
// changes the struct in place. In a VBE result AL is 4Fh when the function is supported and AH is
// the status: 0 for success, 1 for failure, 3 for a call invalid in the current mode.
RealModeRegisters bios(std::uint32_t ax, std::uint32_t bx = 0, std::uint32_t cx = 0,
                       std::uint32_t dx = 0) {
  RealModeRegisters regs;
  regs.eax = ax;
  regs.ebx = bx;
  regs.ecx = cx;
  regs.edx = dx;
  regs.es = blockSegment;
  videoBiosInterrupt(regs);
  return regs;
}

// Looked up through machine() at each use, so no pointer has to be kept across a freshDisplay.
std::uint8_t* block() { return machine().conventional.at(blockSegment, 0, 512); }

// The block's fields are little-endian and are put together byte by byte, so they need no
// alignment: bytes 0E 01 read as 0x010E.
std::uint32_t field16(const std::uint8_t* at) { return at[0] | at[1] << 8; }
std::uint32_t field32(const std::uint8_t* at) { return field16(at) | field16(at + 2) << 16; }

// A far pointer's target in real-mode memory, as a string.
std::string farString(std::uint32_t pointer) {
  // The high half of the pointer is the segment and the low half the offset: 0x20000100 means
  // 2000:0100.
  return reinterpret_cast<const char*>(machine().conventional.at(
      static_cast<std::uint16_t>(pointer >> 16), static_cast<std::uint16_t>(pointer), 1));
}

// Asked with VBE2 the block is the 512-byte VBE 2.0 form with its strings and mode
// list inside; asked without, the older 256-byte form pointing into the ROM.
TEST(VideoBios, ControllerInformationInBothForms) {
  for (const bool vbe2 : {true, false}) {
    freshDisplay(headlessSettings(6));
    // The filler marks bytes the call does not write, which is how the check of byte 500 tells the
    // two forms apart.
    std::memset(block(), 0xEE, 512);
    // The signature is input and must be in place before the call, which then overwrites the same
    // four bytes with "VESA".
    if (vbe2) std::memcpy(block(), "VBE2", 4);
    EXPECT_EQ(bios(0x4F00).eax, 0x004Fu);
    EXPECT_EQ(std::memcmp(block(), "VESA", 4), 0);
    EXPECT_EQ(field16(block() + 4), 0x0200u);
    EXPECT_EQ(field16(block() + 18), 6u) << "TotalMemory";
    EXPECT_EQ(farString(field32(block() + 6)), "quorvane emulated display adapter");
    const std::uint32_t modes = field32(block() + 14);
    // The segment shows where the mode list lives: in the caller's block for the newer form, in
    // the ROM for the older one.
    EXPECT_EQ(modes >> 16, vbe2 ? blockSegment : videoRomSegment);
    const std::uint8_t* list = machine().conventional.at(static_cast<std::uint16_t>(modes >> 16),
                                                         static_cast<std::uint16_t>(modes), 10);
    EXPECT_EQ((std::array<std::uint32_t, 5>{field16(list), field16(list + 2), field16(list + 4),
                                            field16(list + 6), field16(list + 8)}),
              (std::array<std::uint32_t, 5>{0x101, 0x10E, 0x10F, 0x111, 0xFFFF}));
    EXPECT_EQ(block()[500], vbe2 ? 0 : 0xEE) << "the old form ends at byte 256";
  }
}

TEST(VideoBios, ModeInformationForEachMode) {
  struct Case {
    std::uint16_t mode;
    std::uint32_t scanLine, width, height, bits, model;
    bool fitsIn2Blocks;
  };
  // Two blocks are 131,072 bytes. A page takes scan line times height: 640 * 200 = 128,000 fits,
  // while 960 * 200 = 192,000, 640 * 480 = 307,200 and 1280 * 480 = 614,400 do not.
  const Case cases[] = {
      {0x101, 640, 640, 480, 8, 4, false},
      {0x10E, 640, 320, 200, 16, 6, true},
      {0x10F, 960, 320, 200, 24, 6, false},
      {0x111, 1280, 640, 480, 16, 6, false},
  };
  freshDisplay(headlessSettings(2));
  for (const Case& c : cases) {
    // Information is given even for a mode too large for the memory; the attribute bits checked
    // below, not the status, say that it cannot be used.
    EXPECT_EQ(bios(0x4F01, 0, c.mode).eax, 0x004Fu);
    const std::uint8_t* info = block();
    EXPECT_EQ(field16(info + 16), c.scanLine) << std::hex << c.mode;
    EXPECT_EQ(field16(info + 18), c.width);
    EXPECT_EQ(field16(info + 20), c.height);
    EXPECT_EQ(info[25], c.bits);
    EXPECT_EQ(info[27], c.model);
    EXPECT_EQ(field32(info + 40), physicalBaseAddress) << "PhysBasePtr";
    // Both bits have to be set, so the masked value is compared with 0x81 instead of being tested
    // for nonzero.
    EXPECT_EQ((field16(info) & 0x81) == 0x81, c.fitsIn2Blocks)
        << "supported with a linear frame buffer";
    // Bit 14 (0x4000) asks for the linear frame buffer. The mode set has to agree with the
    // attributes just read.
    EXPECT_EQ(bios(0x4F02, 0x4000u | c.mode).eax, c.fitsIn2Blocks ? 0x004Fu : 0x014Fu);
  }
  EXPECT_EQ(bios(0x4F01, 0, 0x100).eax, 0x014Fu) << "a mode the adapter lacks";
  EXPECT_EQ(bios(0x4F02, 0x4100).eax, 0x014Fu);
  // The request is kept as passed, bit 14 included, although the mode was refused.
  EXPECT_EQ(machine().adapter.lastModeRequest, 0x4100) << "the last request is kept";
}

// At a larger resolution the adapter lists that size's 16-bit mode after the four, and
// only that one: its information and its mode set give the size's page.
TEST(VideoBios, TheResolutionsModeIsOfferedAlone) {
  struct Case {
    int scale;
    std::uint16_t mode;
    std::uint32_t width, height;
  };
  for (const Case& c :
       {Case{2, 0x171, 640, 400}, Case{4, 0x172, 1280, 800}, Case{8, 0x173, 2560, 1600}}) {
    // The memory is sized for the scale, so a refusal here cannot come from too few blocks.
    MachineSettings settings = headlessSettings(videoMemoryBlocksForScale(c.scale));
    settings.resolutionScale = c.scale;
    freshDisplay(settings);
    std::memcpy(block(), "VBE2", 4);
    EXPECT_EQ(bios(0x4F00).eax, 0x004Fu);
    // Read at a fixed offset rather than through the pointer at byte 14, so moving the list within
    // the block breaks this test.
    const std::uint8_t* list = block() + 34;
    EXPECT_EQ(
        (std::array<std::uint32_t, 6>{field16(list), field16(list + 2), field16(list + 4),
                                      field16(list + 6), field16(list + 8), field16(list + 10)}),
        (std::array<std::uint32_t, 6>{0x101, 0x10E, 0x10F, 0x111, c.mode, 0xFFFF}));
    EXPECT_EQ(bios(0x4F01, 0, c.mode).eax, 0x004Fu);
    EXPECT_EQ(field16(block() + 16), c.width * 2) << "bytes per scan line";
    EXPECT_EQ(field16(block() + 18), c.width);
    EXPECT_EQ(field16(block() + 20), c.height);
    EXPECT_EQ(block()[25], 16);
    EXPECT_EQ(bios(0x4F02, 0x4000u | c.mode).eax, 0x004Fu);
    EXPECT_EQ(machine().adapter.mode->width, static_cast<int>(c.width));
    // The modes of the other two scales must be unknown, not merely left out of the list.
    for (const std::uint16_t other : {0x171, 0x172, 0x173}) {
      if (other != c.mode) {
        EXPECT_EQ(bios(0x4F01, 0, other).eax, 0x014Fu) << std::hex << other;
      }
    }
  }
  freshDisplay();
  EXPECT_EQ(bios(0x4F01, 0, 0x171).eax, 0x014Fu) << "at 1x the list is the four";
}

TEST(VideoBios, ModeSetClearsDisplayMemoryUnlessBit15) {
  for (const bool keep : {false, true}) {
    freshDisplay();
    // A planted word shows whether the mode set cleared the memory. With bit 15 the request is
    // 0xC10E, yet the current mode reads back as 0x410E both times: bit 14 is reported, bit 15 is
    // not.
    machine().adapter.memory[12345] = 0xBEEF;
    EXPECT_EQ(bios(0x4F02, 0x410E | (keep ? 0x8000u : 0u)).eax, 0x004Fu);
    EXPECT_EQ(machine().adapter.memory[12345], keep ? 0xBEEF : 0);
    EXPECT_EQ(bios(0x4F03).ebx & 0xFFFF, 0x410Eu);
  }
}

// BL 80h waits for the next retrace, BL 00h does not; the page must lie in display
// memory; without a graphics mode (never set, or after text mode) there is no start.
TEST(VideoBios, DisplayStart) {
  freshDisplay(headlessSettings(6));
  EXPECT_EQ(bios(0x4F07, 0x80, 0, 200).eax, 0x034Fu);
  ASSERT_EQ(bios(0x4F02, 0x410E).eax, 0x004Fu);
  const VideoAdapter& adapter = machine().adapter;
  // The frame count shows whether a call waited: BL 00h must leave it alone, and BL 80h must move
  // it on by one and return during the retrace.
  const std::uint64_t frame = adapter.clock.frame();
  EXPECT_EQ(bios(0x4F07, 0x00, 0, 200).eax, 0x004Fu);
  EXPECT_EQ(adapter.clock.frame(), frame);
  EXPECT_EQ(bios(0x4F07, 0x80, 0, 400).eax, 0x004Fu);
  EXPECT_EQ(adapter.clock.frame(), frame + 1);
  EXPECT_TRUE(adapter.clock.inRetrace());
  // BL 01h reads the start back, first pixel in CX and first line in DX.
  const RealModeRegisters got = bios(0x4F07, 0x01);
  EXPECT_EQ((std::array<std::uint32_t, 2>{got.ecx & 0xFFFF, got.edx & 0xFFFF}),
            (std::array<std::uint32_t, 2>{0, 400}));
  // 6 blocks hold 393216 bytes: a page from line 415 would end at 393600.
  EXPECT_EQ(bios(0x4F07, 0x80, 0, 415).eax, 0x014Fu);
  EXPECT_EQ(adapter.startLine, 400u);
  EXPECT_EQ(bios(0x4F05).eax, 0x4F05u) << "an unsupported function leaves AX as it was";

  // Setting text mode 03h drops the graphics mode, so the display start is refused with status 3
  // again, as before the first mode set.
  bios(0x0003);
  EXPECT_EQ(adapter.mode, nullptr);
  EXPECT_EQ(bios(0x4F07, 0x80, 0, 0).eax, 0x034Fu);
}
}  // namespace
