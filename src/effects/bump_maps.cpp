// Light map, height maps and slope maps (to be written).
#include "effects/bump_maps.h"

std::uint8_t lightMap[mapEntries];
std::uint8_t* workingHeightMap = nullptr;
std::uint8_t* baseHeightMap = nullptr;
std::uint8_t* bumpFrames[3] = {nullptr, nullptr, nullptr};
std::int16_t* slopeX = nullptr;
std::int16_t* slopeY = nullptr;
int bumpFrameIndex = 0;

void buildLightMap() {}
void buildStartupSlopeMaps() {}
void deriveSlopeMaps(const std::uint8_t* heights) { (void)heights; }
void advanceBumpFrame() {}
