// Writing a picture as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/picture.h"

struct PngOptions {
  // 1: the capture's fast run coder; 2 to 9: zlib's levels, smaller and slower.
  int compressionLevel = 1;
  bool pixelAspect = false;  // add a pHYs chunk so the picture shows at 4:3
};

// The PNG file of the picture, into out (its old contents replaced); false with the
// reason when encoding fails.
bool encodePng(const Picture& picture, const PngOptions& options, std::vector<std::uint8_t>& out,
               std::string& why);
// Writes every byte to fd; false with the reason.
bool writeAllBytes(int fd, const std::vector<std::uint8_t>& bytes, std::string& why);

// pHYs pixels per unit for a width x height picture shown at 4:3: x:y = 3 width : 4 height,
// reduced (320x200 gives 6:5, a pixel 1.2 times taller than wide).
void pixelsPerUnitAt4To3(int width, int height, unsigned& x, unsigned& y);
