// The four mode setters: memory check, mode information, mode set, three pages.
#include <cstdio>
#include <cstdlib>

#include "display/physical_mapping.h"
#include "display/vbe_calls.h"
#include "display/vesa.h"

namespace {
// A mode number and the bytes of one page in it: 640x480 at two bytes a pixel gives 614400.
struct ModeSetup {
  int mode;
  std::uint32_t pageBytes;
};

[[noreturn]] void fail(const char* message) {
  std::fputs(message, stderr);
  std::exit(1);
}

// Checks the memory and the mode before setting it, so a failure there leaves the screen as it
// was. Returns the frame buffer's address, or ends the process with status 1.
std::uint32_t setModeWithPages(const ModeSetup& setup) {
  std::uint32_t frameBuffer = 0;
  const std::uint32_t bytesNeeded = 3 * setup.pageBytes;

  std::uint8_t controllerInfo[controllerInfoBytes];
  if (!vbeGetControllerInfo(controllerInfo)) fail("Error retrieving vesa info\n");
  // The BIOS counts memory in 64 KiB blocks: three pages of 614400 bytes need 1843200, so 28
  // blocks (1835008) are too few and 29 are enough.
  const std::uint64_t memory =
      std::uint64_t{readBlock16(controllerInfo, totalMemoryOffset)} * 65536;
  if (memory < bytesNeeded) {
    std::printf("need %d Mb of video memory!\n", static_cast<int>(bytesNeeded));
    std::exit(1);
  }
  std::uint8_t modeInfo[modeInfoBytes];
  if (!vbeGetModeInfo(setup.mode, modeInfo)) fail("Error retrieving vesa info\n");
  if (!vbeSetMode(setup.mode, &frameBuffer, bytesNeeded)) fail("Error setting vesa info\n");

  // The mapping (2 MiB, or the three pages where they take more) spans all three pages,
  // so the pointer covers them.
  std::uint8_t* base = linearAddressPointer(frameBuffer, bytesNeeded);
  if (base == nullptr) fail("Error setting vesa info\n");
  for (std::uint32_t k = 0; k < 3; ++k) pageRing.pages[k] = base + k * setup.pageBytes;
  // Drawing starts in page 0, so the first flip shows that page and moves on to page 1.
  pageRing.drawPage = pageRing.pages[0];
  return frameBuffer;
}
}  // namespace

std::uint32_t setMode640x480x64k() { return setModeWithPages({0x111, 614400}); }
std::uint32_t setMode640x480x256() { return setModeWithPages({0x101, 307200}); }
std::uint32_t setMode320x200x16m() { return setModeWithPages({0x10F, 192000}); }
std::uint32_t setMode320x200x64k() { return setModeWithPages({0x10E, 128000}); }

// Scale 1 has a fixed mode; other scales look theirs up and count two bytes a pixel.
std::uint32_t setModeOfSize(const ScreenSize& size) {
  if (size.scale == 1) return setMode320x200x64k();
  return setModeWithPages(
      {resolutionModeNumber(size.scale), static_cast<std::uint32_t>(size.pixels()) * 2});
}
