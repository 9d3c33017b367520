// Light texture composers (to be written).
#include "effects/light_texture.h"

RGB565* lightTexture = nullptr;

void composeLightTexture3(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t) {}
void composeLightTexture2(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void setBlueLight(std::int32_t, std::int32_t) {}
void addGreenLight(std::int32_t, std::int32_t) {}
void addRedLight(std::int32_t, std::int32_t) {}
