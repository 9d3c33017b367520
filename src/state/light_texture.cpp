// Storage of the LightTexture pointer.
#include "state/light_texture.h"

RGB565* lightTexture = nullptr;
