// The usage printed for -h and --help, and the options that are not ours.
#include "app/usage.h"

#include <cstring>

// Looks at the first argument only, and the whole word must match: "quorvane x --help" gives
// false. Testing argc first keeps strcmp away from argv[1] when there are no arguments.
bool asksForUsage(int argc, const char* const* argv) {
  return argc >= 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0);
}

// Returns the first offending argument as a pointer into argv, not a copy. For the arguments "path
// -x -y" the result is "-x". The scan starts at 1 to pass over the program name.
const char* unknownOption(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    // A lone "-" counts as an option, while an empty argument does not, as its first character is
    // the terminator. The two help spellings are let through at any position, even where
    // asksForUsage does not look.
    if (argv[i][0] == '-' && std::strcmp(argv[i], "-h") != 0 && std::strcmp(argv[i], "--help") != 0)
      return argv[i];
  }
  // Null means that no argument was refused, which includes the case of no arguments.
  return nullptr;
}

// The adjacent literals join into one string, so each line needs its own \n. The view refers to
// static storage and stays valid for the whole run. Keep the record keys listed here in step with
// handleRecordKey.
std::string_view usageText() {
  return "usage: quorvane          play the camera path of data/quorvane.spl\n"
         "       quorvane ARG      record a new path (any argument not starting with -)\n"
         "       quorvane --help   print this and end\n"
         "\n"
         "Run it from the folder that holds data/. Play mode ends at a key or at the end\n"
         "of the path.\n"
         "\n"
         "Environment:\n"
         "  QUORVANE_DISPLAY       window, terminal or none (unset: a window, else the\n"
         "                         terminal when standard output is one, else nothing)\n"
         "  QUORVANE_CAPTURE       a folder: every frame shown is written there as PNG;\n"
         "                         or a video file ending in .mkv (lossless), .mp4 or .webm\n"
         "  QUORVANE_FRAMES        FIRST-LAST or FIRST-: play only those frames (from 0)\n"
         "  QUORVANE_VIDEO_MEMORY  display memory in 64 KiB blocks, 0 to 256 (default 64)\n"
         "  QUORVANE_INJECT_KEYS   N:KEY,KEY;M:KEY  keys typed into the window (tests)\n"
         "  QUORVANE_SIMD          scalar, sse2 or avx2: the instruction set used\n"
         "  QUORVANE_RESOLUTION    1x, 2x, 4x or 8x: the scene drawn at 320x200, 640x400,\n"
         "                         1280x800 or 2560x1600 (default 1x)\n"
         "  QUORVANE_THREADS       1 to 8: above 1x, the frame drawn in that many row bands\n"
         "\n"
         "Record keys (lower case):\n"
         "  a d  x -/+ 0.5     t b  roll +/- 0.05    space  keep the camera as a key\n"
         "  e c  y -/+ 0.5     y h  pitch +/- 0.05   n      next bump frame\n"
         "  s w  z -/+ 0.5     j g  yaw +/- 0.05     Escape end and save the path\n"
         "  Home back to the start pose   ?  hide or show the key help under the picture\n"
         "\n"
         "In the window: Alt+Enter full screen, F12 screenshot (quorvane-NNNN.png),\n"
         "Pause hold and go on, Right while held: one frame on.\n"
         "\n"
         "Your own face: quorvane-import MODEL data/quorvane.x, MODEL a .obj, .gltf, .glb,\n"
         ".stl, .ply, .fbx or .dae file (quorvane-import --help tells more).\n";
}
