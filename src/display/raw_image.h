// Raw images, text palettes and the RGB888 to RGB565 converter.
#pragma once

#include <cstdint>

#include "display/back_buffer.h"

// Reads up to byteCount bytes of the file into buffer; ends the process on an error.
void loadRaw(const char* path, std::uint8_t* buffer, std::int32_t byteCount);
// Fills a 768-byte palette (6-bit values) from a text palette file.
void loadTextPalette(const char* path, std::uint8_t* palette);
// loadRaw of base + ".raw" (65,536 bytes), then loadTextPalette of base + ".pal".
void loadRawWithPalette(const char* base, std::uint8_t* image, std::uint8_t* palette);
void rgb888ToRgb565(const std::uint8_t* source, RGB565* destination, std::int32_t count);
