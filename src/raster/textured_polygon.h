// drawTexturedPolygon: affine 16.16 scan conversion of a polygon with the LightTexture.
#pragma once

#include "raster/screen_polygon.h"

// Fills the polygon into the BackBuffer; overwrites words 6-9 of its corners.
//
// Coverage: rows from the top corner's whole y down to the row above the
// lowest corner's; in a row, from the left chain's whole pixel up to, not
// including, the right chain's. Pixel column c of a row shows the texel at
// s = u + (c - pf + 1) * gu, t = v + (c - pf + 1) * gv (32-bit wrap-around),
// u, v and pf being the forward chain's, whichever side that chain is on.
//
// Inputs outside what the drawing can represent draw nothing: fewer than 3 or
// more than 10 corners, a corner off the page, outside 0 <= x <= 320, 0 <= y <= 200 at
// 320x200 (or NaN),
// or a u or v whose 16.16 value does not fit in 32 bits (|u| >= 32768).
// Within those bounds every result is exact; no write leaves the page and no
// texel read leaves the texture, whatever the shape.
void drawTexturedPolygon(ScreenPolygon& polygon);
