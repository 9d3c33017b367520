// The BlendTables: saturating additive blends of one channel, per pixel value and intensity.
#pragma once

#include "state/back_buffer.h"

constexpr int blendTableEntries = 65536 * 32;  // entry p * 32 + k

extern RGB565 redBlend[blendTableEntries];
extern RGB565 greenBlend[blendTableEntries];
extern RGB565 blueBlend[blendTableEntries];

// Fills redBlend, greenBlend and blueBlend, in this order.
void buildBlendTables();
