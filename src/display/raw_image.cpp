// Raw images and palettes (to be written).
#include "display/raw_image.h"

void loadRaw(const char* path, std::uint8_t* buffer, std::int32_t byteCount) {
  (void)path;
  (void)buffer;
  (void)byteCount;
}
void loadTextPalette(const char* path, std::uint8_t* palette) {
  (void)path;
  (void)palette;
}
void loadRawWithPalette(const char* base, std::uint8_t* image, std::uint8_t* palette) {
  (void)base;
  (void)image;
  (void)palette;
}
void rgb888ToRgb565(const std::uint8_t* source, RGB565* destination, std::int32_t count) {
  (void)source;
  (void)destination;
  (void)count;
}
