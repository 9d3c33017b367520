// Blend tables (to be written).
#include "effects/blend_tables.h"

RGB565 redBlend[blendTableEntries];
RGB565 greenBlend[blendTableEntries];
RGB565 blueBlend[blendTableEntries];

void buildBlendTables() {}
