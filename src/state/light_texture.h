// The LightTexture: the 256x256 RGB565 texture the composers fill and the rasterizer samples.
#pragma once

#include "state/back_buffer.h"

// Texel (row r, column k) is element r * 256 + k.
extern RGB565* lightTexture;
