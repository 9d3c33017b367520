// The three-page ring and its flips: show the page just drawn, draw into the next.
#include "display/vbe_calls.h"
#include "display/vesa.h"

PageRing pageRing;

namespace {
std::uint8_t* flip(int pageLines) {
  if (pageRing.drawPage == pageRing.pages[0]) {
    vbeSetDisplayStart(0, 0);
    pageRing.drawPage = pageRing.pages[1];
  } else if (pageRing.drawPage == pageRing.pages[1]) {
    vbeSetDisplayStart(0, pageLines);
    pageRing.drawPage = pageRing.pages[2];
  } else if (pageRing.drawPage == pageRing.pages[2]) {
    vbeSetDisplayStart(0, 2 * pageLines);
    pageRing.drawPage = pageRing.pages[0];
  }
  return pageRing.drawPage;
}
}  // namespace

std::uint8_t* flipPage200() { return flip(200); }
std::uint8_t* flipPage480() { return flip(480); }

std::uint8_t* flipPageOfSize(const ScreenSize& size) {
  return size.scale == 1 ? flipPage200() : flip(size.height);
}
