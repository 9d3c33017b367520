// drawTexturedPolygon: affine 16.16 scan conversion of a polygon with the LightTexture.
#pragma once

#include "raster/screen_polygon.h"

// Fills the polygon into the BackBuffer; overwrites words 6-9 of its corners.
void drawTexturedPolygon(ScreenPolygon& polygon);
