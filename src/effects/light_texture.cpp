// The LightTexture and the composers of the active instruction-set path.
#include "effects/light_texture.h"

#include "effects/effects_kernels.h"

void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY) {
  activeEffectsKernels().composeLightTexture3(redX, redY, greenX, greenY, blueX, blueY);
}
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY) {
  activeEffectsKernels().composeLightTexture2(blueX, blueY, redX, redY);
}
void setBlueLight(std::int32_t x, std::int32_t y) { activeEffectsKernels().setBlueLight(x, y); }
void addGreenLight(std::int32_t x, std::int32_t y) { activeEffectsKernels().addGreenLight(x, y); }
void addRedLight(std::int32_t x, std::int32_t y) { activeEffectsKernels().addRedLight(x, y); }
