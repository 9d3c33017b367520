// VESA display (placeholder: three pages in memory until the adapter is emulated).
#include "display/vesa.h"

#include <cstdint>

// Keeps three display pages in ordinary memory. The mode setters all point the shared ring at them
// and return 0, and a flip only moves drawPage on, so a setter has to run before the first flip.
PageRing pageRing;

namespace {
alignas(64) std::uint16_t placeholderPages[3 * 320 * 200];

std::uint32_t placeholderMode() {
  auto* base = reinterpret_cast<std::uint8_t*>(placeholderPages);
  // The stride is in bytes, 320 * 200 * 2 = 128000, so page 2 starts at 256000.
  for (int i = 0; i < 3; ++i) pageRing.pages[i] = base + i * 128000;
  pageRing.drawPage = pageRing.pages[0];
  return 0;
}

// Before a mode is set every pointer is null, so the first test matches and null is returned.
std::uint8_t* placeholderFlip() {
  if (pageRing.drawPage == pageRing.pages[0]) {
    pageRing.drawPage = pageRing.pages[1];
  } else if (pageRing.drawPage == pageRing.pages[1]) {
    pageRing.drawPage = pageRing.pages[2];
  } else if (pageRing.drawPage == pageRing.pages[2]) {
    pageRing.drawPage = pageRing.pages[0];
  }
  return pageRing.drawPage;
}
}  // namespace

std::uint32_t setMode640x480x64k() { return placeholderMode(); }
std::uint32_t setMode640x480x256() { return placeholderMode(); }
std::uint32_t setMode320x200x16m() { return placeholderMode(); }
std::uint32_t setMode320x200x64k() { return placeholderMode(); }
std::uint8_t* flipPage200() { return placeholderFlip(); }
std::uint8_t* flipPage480() { return placeholderFlip(); }
