// The LightMap, the height maps, the SlopeMaps and the bump animation.
#pragma once

#include <cstdint>

constexpr int mapSize = 256;
constexpr int mapEntries = mapSize * mapSize;

extern std::uint8_t lightMap[mapEntries];  // the LightMap: a cone of intensities
extern std::uint8_t* workingHeightMap;     // base plus the current frame
extern std::uint8_t* baseHeightMap;        // the relief from data/bumpmap.raw
extern std::uint8_t* bumpFrames[3];        // the animation frames
extern std::int16_t* slopeX;               // the SlopeMaps
extern std::int16_t* slopeY;
extern int bumpFrameIndex;  // the frame the next advanceBumpFrame adds

// Fills the LightMap (once, at start-up).
void buildLightMap();
// Start-up slopes: workingHeightMap becomes a copy of baseHeightMap, and the
// SlopeMaps are derived from it.
void buildStartupSlopeMaps();
// Derives both SlopeMaps from a height map.
void deriveSlopeMaps(const std::uint8_t* heights);
// workingHeightMap = base + next frame (saturating), then its slopes.
void advanceBumpFrame();
