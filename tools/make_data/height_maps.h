// The 256x256 height maps: the base relief and the three animation frames.
#pragma once

#include <string>

constexpr int heightMapSide = 256;

// Each returns the 65,536 bytes of one file, row by row.
std::string makeBaseHeightMap();  // data/bumpmap.raw: pitted stone, the face carved in
std::string makeRippleFrame();    // data/bump1.raw: rings spreading from three drops
std::string makeCrackFrame();     // data/bump2.raw: a network of cracks
std::string makeWaveFrame();      // data/bump3.raw: two crossing wave trains
