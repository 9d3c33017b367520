// The mode setters, the transfer buffer and the page flips, through the emulated adapter.
#include <gtest/gtest.h>

#include <cstring>

#include "display/dos_memory.h"
#include "display/vbe_calls.h"
#include "display/vesa.h"
#include "machine/dpmi_host.h"
#include "machine/emulated_machine.h"
#include "support/display_fixture.h"
#include "support/run_program.h"

namespace {
struct ModeCase {
  const char* name;
  std::uint32_t (*setMode)();
  std::uint8_t* (*flip)();
  std::uint16_t request;  // what the BIOS is asked for
  std::uint32_t pageBytes;
  int smallestTotalMemory;
  int pageLines;
};

const ModeCase modeCases[] = {
    {"Mode111", setMode640x480x64k, flipPage480, 0x4111, 614400, 29, 480},
    {"Mode101", setMode640x480x256, flipPage480, 0x4101, 307200, 15, 480},
    {"Mode10F", setMode320x200x16m, flipPage200, 0x410F, 192000, 9, 200},
    {"Mode10E", setMode320x200x64k, flipPage200, 0x410E, 128000, 6, 200},
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeSetter : public testing::TestWithParam<ModeCase> {};

// With just enough memory the mode is requested with its linear frame buffer, display
// memory is cleared, and the pages lie pageBytes apart from the start of the frame buffer.
TEST_P(ModeSetter, SetsTheModeWithThreePagesInTheFrameBuffer) {
  const ModeCase& c = GetParam();
  freshDisplay(headlessSettings(c.smallestTotalMemory));
  VideoAdapter& adapter = machine().adapter;
  std::memset(adapter.apertureStart(), 0xA5, adapter.apertureBytes());

  const std::uint32_t frameBuffer = c.setMode();

  EXPECT_EQ(adapter.lastModeRequest, c.request);
  ASSERT_NE(adapter.mode, nullptr);
  EXPECT_EQ(adapter.mode->number, c.request & 0x1FF);
  std::uint8_t* start = adapter.apertureStart();
  EXPECT_EQ(pageRing.pages[0], start);
  EXPECT_EQ(pageRing.pages[1], start + c.pageBytes);
  EXPECT_EQ(pageRing.pages[2], start + 2 * c.pageBytes);
  EXPECT_EQ(pageRing.drawPage, pageRing.pages[0]);
  EXPECT_EQ(linearPointer(frameBuffer, 1), start);
  EXPECT_EQ(adapter.apertureStart()[3 * c.pageBytes - 1], 0);
}

// Each flip shows the page just drawn and moves on: page 0, 1, 2 at scan lines 0, one
// page height, two page heights, and back to page 0.
TEST_P(ModeSetter, ThreeFlipsShowTheRingInOrderAndReturnToPageZero) {
  const ModeCase& c = GetParam();
  freshDisplay();
  c.setMode();
  const VideoAdapter& adapter = machine().adapter;
  for (int k = 0; k < 3; ++k) {
    const std::uint64_t frameBefore = adapter.clock.frame();
    std::uint8_t* next = c.flip();
    EXPECT_EQ(adapter.startLine, static_cast<std::uint32_t>(k * c.pageLines)) << "flip " << k;
    EXPECT_EQ(adapter.startPixel, 0u);
    EXPECT_EQ(adapter.clock.frame(), frameBefore + 1) << "a flip waits for the next retrace";
    EXPECT_EQ(next, pageRing.pages[(k + 1) % 3]);
    EXPECT_EQ(pageRing.drawPage, next);
    // The page on screen starts where the page ring says.
    EXPECT_EQ(adapter.startOffset(),
              static_cast<std::uint32_t>(pageRing.pages[k] - pageRing.pages[0]));
  }
}

// One 64 KiB block short of three pages: the byte count under the word Mb, status 1.
TEST_P(ModeSetter, TooLittleVideoMemoryEndsWithTheByteCount) {
  const ModeCase& c = GetParam();
  const RunResult run = runInChild([&] {
    freshDisplay(headlessSettings(c.smallestTotalMemory - 1));
    c.setMode();
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "need " + std::to_string(3 * c.pageBytes) + " Mb of video memory!\n");
  EXPECT_EQ(run.err, "DOS MEM: 9f00:0000\n");
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeSetter, testing::ValuesIn(modeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                           return std::string(info.param.name);
                         });

// A BIOS or host that refuses: the failing step's messages on standard error, status 1.
TEST(ModeSetterFailure, RefusalsEndWithTheirMessages) {
  struct Case {
    const char* name;
    void (*refuse)(MachineSettings&);
    const char* err;
  };
  const Case cases[] = {
      {"failed mapping", [](MachineSettings& s) { s.failPhysicalMapping = true; },
       "DOS MEM: 9f00:0000\n__dpmi_physical_address_mapping failed!\nError setting vesa info\n"},
      {"no VBE BIOS", [](MachineSettings& s) { s.vbePresent = false; },
       "DOS MEM: 9f00:0000\nError retrieving vesa info\n"},
  };
  for (const Case& c : cases) {
    MachineSettings settings = headlessSettings();
    c.refuse(settings);
    const RunResult run = runInChild([&] {
      freshDisplay(settings);
      setMode320x200x64k();
    });
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

// The first information call allocates the buffer and says where; later calls reuse
// it silently; the buffer goes back to the DOS arena at exit.
TEST(TransferBuffer, AllocatedOnceAndAnnouncedOnlyByTheControllerCall) {
  const RunResult announced = runInChild([] {
    freshDisplay();
    std::uint8_t controller[controllerInfoBytes], mode[modeInfoBytes];
    for (int i = 0; i < 3; ++i) {
      if (!vbeGetControllerInfo(controller) || !vbeGetModeInfo(0x10E, mode)) std::exit(2);
    }
    if (machine().conventional.largestFree() != 0x9F00 - arenaFirstSegment) std::exit(3);
  });
  EXPECT_EQ(announced.status, 0);
  EXPECT_EQ(announced.err, "DOS MEM: 9f00:0000\n");

  const RunResult quiet = runInChild([] {
    freshDisplay();
    std::uint8_t mode[modeInfoBytes];
    if (!vbeGetModeInfo(0x10E, mode) || dosTransferBuffer.segment != 0x9F00) std::exit(2);
  });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

TEST(TransferBuffer, FreedBackToTheArena) {
  freshDisplay();
  std::uint8_t mode[modeInfoBytes];
  ASSERT_TRUE(vbeGetModeInfo(0x10E, mode));
  ASSERT_NE(dosTransferBuffer.selector, 0);
  freeDosBuffer();
  EXPECT_EQ(dosTransferBuffer.selector, 0);
  EXPECT_EQ(machine().conventional.largestFree(),
            std::uint32_t{arenaEndSegment} - arenaFirstSegment);
}

// The blocks come back through the transfer buffer with the fields the setters read.
TEST(VbeCalls, InformationBlocksCarryTotalMemoryAndThePhysicalBase) {
  freshDisplay(headlessSettings(6));
  std::uint8_t controller[controllerInfoBytes];
  std::memset(controller, 0xEE, sizeof controller);
  ASSERT_TRUE(vbeGetControllerInfo(controller));
  EXPECT_EQ(std::memcmp(controller, "VESA", 4), 0);
  EXPECT_EQ(readBlock16(controller, 4), 0x0200u);
  EXPECT_EQ(readBlock16(controller, totalMemoryOffset), 6u);

  std::uint8_t mode[modeInfoBytes];
  ASSERT_TRUE(vbeGetModeInfo(0x10E, mode));
  EXPECT_EQ(readBlock32(mode, physBasePtrOffset), physicalBaseAddress);
  EXPECT_FALSE(vbeGetModeInfo(0x100, mode)) << "a mode the adapter lacks";
}

TEST(PageRing, AFlipFromAPageOutsideTheRingChangesNothing) {
  freshDisplay();
  setMode320x200x64k();
  flipPage200();
  std::uint8_t elsewhere[4];
  pageRing.drawPage = elsewhere;
  const std::uint64_t frame = machine().adapter.clock.frame();
  EXPECT_EQ(flipPage200(), elsewhere);
  EXPECT_EQ(machine().adapter.startLine, 0u);
  EXPECT_EQ(machine().adapter.clock.frame(), frame);
}
}  // namespace
