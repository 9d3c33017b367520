// drawFaces: gathers each face of currentMesh, clips it to the screen margins, draws it.
#pragma once

#include <cstdint>

#include "raster/screen_polygon.h"

// The shared polygon of the first and third clipping stages.
extern ScreenPolygon clipScratch;

// Draws the faces of currentMesh in the given order.
void drawFaces(const std::int32_t* order, std::int32_t count);

// Number of corners 0..2 lying on or beyond a margin (x <= 1, x >= 319, y <= 1, y >= 199).
std::int32_t countOffscreenVertices(const ScreenPolygon& polygon);
