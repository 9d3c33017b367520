// drawFaces: gathers each face of currentMesh, clips it to the screen margins, draws it.
#pragma once

#include <cstdint>

#include "raster/screen_polygon.h"

// The drawable area's margins at 320x200: a clipped corner has 1 <= x <= 319 and
// 1 <= y <= 199. The vector face loop, which runs at that size only, reads the right and
// bottom ones; the clipper and the scalar loop take them from screenSize at every size.
constexpr float leftMargin = 1.0f;
constexpr float rightMargin = 319.0f;
constexpr float topMargin = 1.0f;
constexpr float bottomMargin = 199.0f;

// The polygon of the first and third clipping stages, one per drawing thread.
extern thread_local ScreenPolygon clipScratch;

// Draws the faces of currentMesh in the given order. A face that names a
// missing vertex, or one with a corner whose screen position is not finite
// (a vertex at camera-space z = 0 is such a corner), is not drawn.
void drawFaces(const std::int32_t* order, std::int32_t count);

// Number of corners 0..2 lying on or beyond a margin (x <= 1, x >= 319, y <= 1, y >= 199).
std::int32_t countOffscreenVertices(const ScreenPolygon& polygon);

// Clips the polygon against the left, right, top and bottom margins in turn,
// through clipScratch, into result. Corners with finite x and y come out
// within the margins; corners on a margin are kept.
void clipPolygonToScreen(const ScreenPolygon& polygon, ScreenPolygon& result);
