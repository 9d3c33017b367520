// Light flares (to be written).
#include "effects/flare.h"

std::uint8_t* flareSprite = nullptr;

void drawFlare(std::int32_t x, std::int32_t y, const RGB565* table) {
  (void)x;
  (void)y;
  (void)table;
}
