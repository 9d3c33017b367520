// The usage printed for -h and --help.
#include "app/usage.h"

#include <cstring>

bool asksForUsage(int argc, const char* const* argv) {
  return argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

std::string_view usageText() {
  return "usage: quorvane          play the camera path of data/quorvane.spl\n"
         "       quorvane ARG      record a new path (any argument but -h and --help)\n"
         "       quorvane --help   print this and end\n"
         "\n"
         "Run it from the folder that holds data/. Play mode ends at a key or at the end\n"
         "of the path.\n"
         "\n"
         "Environment:\n"
         "  QUORVANE_DISPLAY       window, terminal or none (unset: a window, else the\n"
         "                         terminal when standard output is one, else nothing)\n"
         "  QUORVANE_CAPTURE       a folder: every frame shown is written there as PNG\n"
         "  QUORVANE_FRAMES        FIRST-LAST or FIRST-: play only those frames (from 0)\n"
         "  QUORVANE_VIDEO_MEMORY  display memory in 64 KiB blocks, 0 to 256 (default 64)\n"
         "  QUORVANE_INJECT_KEYS   N:KEY,KEY;M:KEY  keys typed into the window (tests)\n"
         "  QUORVANE_SIMD          scalar, sse2 or avx2: the instruction set used\n"
         "\n"
         "Record keys (lower case):\n"
         "  a d  x -/+ 0.5     t b  roll +/- 0.05    space  keep the camera as a key\n"
         "  e c  y -/+ 0.5     y h  pitch +/- 0.05   n      next bump frame\n"
         "  s w  z -/+ 0.5     j g  yaw +/- 0.05     Escape end and save the path\n"
         "  ?    in the terminal, hide or show the key help line\n"
         "\n"
         "In the window: Alt+Enter full screen, F12 screenshot (quorvane-NNNN.png).\n";
}
