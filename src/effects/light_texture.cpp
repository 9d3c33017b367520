// The LightTexture and the composers of the active instruction-set path.
#include "effects/light_texture.h"

#include "effects/compose_lights.h"

RGB565* lightTexture = nullptr;

const LightComposers& lightComposers(SimdPath path) {
  if (!simdPathAvailable(path)) return compose::scalarComposers();
  switch (path) {
    case SimdPath::scalar:
      return compose::scalarComposers();
    case SimdPath::sse2:
      return compose::sse2Composers();
    case SimdPath::avx2:
      return compose::avx2Composers();
  }
  return compose::scalarComposers();
}

namespace {
// Looked up once: the path never changes during a run.
const LightComposers& activeComposers() {
  static const LightComposers& composers = lightComposers(activeSimdPath());
  return composers;
}
}  // namespace

void composeLightTexture3(std::int32_t redX, std::int32_t redY, std::int32_t greenX,
                          std::int32_t greenY, std::int32_t blueX, std::int32_t blueY) {
  activeComposers().composeLightTexture3(redX, redY, greenX, greenY, blueX, blueY);
}
void composeLightTexture2(std::int32_t blueX, std::int32_t blueY, std::int32_t redX,
                          std::int32_t redY) {
  activeComposers().composeLightTexture2(blueX, blueY, redX, redY);
}
void setBlueLight(std::int32_t x, std::int32_t y) { activeComposers().setBlueLight(x, y); }
void addGreenLight(std::int32_t x, std::int32_t y) { activeComposers().addGreenLight(x, y); }
void addRedLight(std::int32_t x, std::int32_t y) { activeComposers().addRedLight(x, y); }
