// The colour register operations against the emulated VGA ports.
#include "display/colour_registers.h"

#include <gtest/gtest.h>

#include <array>

#include "display/vesa.h"
#include "machine/emulated_machine.h"
#include "support/display_fixture.h"

namespace {
TEST(ColourRegisters, EntriesWrittenReadBackAndValuesKeepSixBits) {
  freshDisplay();
  writeDacEntry(17, 63, 0, 31);
  writeDacEntry(18, 0xFF, 0x40, 1);  // only the low six bits reach a register
  std::uint8_t r, g, b;
  readDacEntry(17, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{63, 0, 31}));
  readDacEntry(18, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{63, 0, 1}));
}

TEST(ColourRegisters, ReadDacPaletteFillsAllEntriesInOrder) {
  freshDisplay();
  for (int i = 0; i < 256; ++i)
    writeDacEntry(i, static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i >> 2) & 63),
                  static_cast<std::uint8_t>(63 - (i & 63)));
  readDacPalette();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(dacPalette[3 * i], i & 63) << i;
    ASSERT_EQ(dacPalette[3 * i + 1], (i >> 2) & 63) << i;
    ASSERT_EQ(dacPalette[3 * i + 2], 63 - (i & 63)) << i;
  }
}

// Called during a retrace or between two, the upload waits for the start of the next
// one and writes registers 0 to 254 there; register 255 is never written.
TEST(ColourRegisters, SetPaletteOnRetraceWritesInTheNextRetraceAndSparesRegister255) {
  struct Case {
    const char* when;
    int portReadsAfterFlip;  // each read of the input status is one scan line
  };
  for (const Case c : {Case{"during a retrace", 0}, Case{"between retraces", 100}}) {
    freshDisplay();
    setMode320x200x64k();
    flipPage200();
    for (int i = 0; i < c.portReadsAfterFlip; ++i) machine().adapter.clock.readRetraceStatus();
    const std::uint64_t frame = machine().adapter.clock.frame();
    for (int i = 0; i < 768; ++i) dacPalette[i] = static_cast<std::uint8_t>(i % 64);
    const DacRegister before255 = machine().adapter.dac.registers[255];

    setPaletteOnRetrace();

    const VgaDac& dac = machine().adapter.dac;
    for (int i = 0; i < 255; ++i) {
      ASSERT_EQ(dac.writtenInFrame[i], static_cast<std::int64_t>(frame + 1))
          << c.when << ", register " << i;
      ASSERT_TRUE(dac.writtenInRetrace[i]) << c.when << ", register " << i;
      ASSERT_EQ(dac.registers[i].red, (3 * i) % 64) << i;
      ASSERT_EQ(dac.registers[i].blue, (3 * i + 2) % 64) << i;
    }
    EXPECT_EQ(dac.writtenInFrame[255], -1) << c.when;
    EXPECT_EQ(dac.registers[255].red, before255.red);
  }
}
}  // namespace
