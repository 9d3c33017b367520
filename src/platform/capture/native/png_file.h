// Writing a picture as an 8-bit RGB PNG file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/screens/video_screen.h"

struct PngOptions {
  int compressionLevel = 1;  // zlib level: 1 is the fastest
  bool pixelAspect = false;  // add a pHYs chunk so the picture shows at 4:3
};

// Writes picture to file (left open); false with the reason when libpng fails.
bool writePng(std::FILE* file, const Picture& picture, const PngOptions& options, std::string& why);

// pHYs pixels per unit for a width x height picture shown at 4:3: x:y = 3 width : 4 height,
// reduced (320x200 gives 6:5, a pixel 1.2 times taller than wide).
void pixelsPerUnitAt4To3(int width, int height, unsigned& x, unsigned& y);
