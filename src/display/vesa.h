// VESA display: the mode setters, the PageRing and its flips.
#pragma once

#include <cstdint>

#include "state/screen_size.h"

// Three pages laid one after another in the mapped frame buffer.
struct PageRing {
  std::uint8_t* pages[3];
  std::uint8_t* drawPage;  // the page the next frame is drawn into
};

extern PageRing pageRing;

// Each sets its mode with three pages and returns the frame buffer's linear
// address; ends the program with its message on failure.
std::uint32_t setMode640x480x64k();
std::uint32_t setMode640x480x256();
std::uint32_t setMode320x200x16m();
std::uint32_t setMode320x200x64k();
// The 16-bit mode of the size: setMode320x200x64k at 320x200, else the scale's mode
// (resolutionModeNumber) with three pages of width x height x 2 bytes.
std::uint32_t setModeOfSize(const ScreenSize& size);

// Show drawPage at the next retrace and move drawPage to the next page.
std::uint8_t* flipPage200();
std::uint8_t* flipPage480();
// flipPage200 at 320x200; at another size the pages lie size.height lines apart.
std::uint8_t* flipPageOfSize(const ScreenSize& size);
