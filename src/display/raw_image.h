// Raw images, text palettes and the RGB888 to RGB565 converter.
#pragma once

#include <cstdint>

#include "state/back_buffer.h"

// Reads up to byteCount bytes of the file into buffer (never more than the
// buffer holds: callers pass its size; a count of 0 or less reads nothing). A
// shorter file fills what it has and leaves the rest of the buffer as it was.
// A file that cannot be opened (or is not a regular file) or read prints its
// message on standard output,
// with no line end, and ends the process with status 1.
void loadRaw(const char* path, std::uint8_t* buffer, std::int32_t byteCount);
// Fills a 768-byte palette (red, green, blue per entry) from a text palette
// file of decimal integers, each stored shifted right by 2 in its low 8 bits.
// Values the file does not supply (it ends early or holds something that is
// not a number) are stored as 0. Errors end the process like loadRaw's.
void loadTextPalette(const char* path, std::uint8_t* palette);
// loadRaw of base + ".raw" (65,536 bytes), then loadTextPalette of base + ".pal".
void loadRawWithPalette(const char* base, std::uint8_t* image, std::uint8_t* palette);
// Converts count pixels of red, green, blue bytes to RGB565, low bits dropped.
void rgb888ToRgb565(const std::uint8_t* source, RGB565* destination, std::int32_t count);
