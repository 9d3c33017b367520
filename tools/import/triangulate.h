// Splits polygons into triangles by ear clipping.
#pragma once

#include <cstdint>
#include <vector>

#include "import_mesh.h"

// Modelling tools write concave polygons (letters, L-shaped panels); a fan
// over one lays triangles outside its outline, which the demo, drawing every
// face without a depth buffer, would show. Ear clipping does not (polygons
// of over 256 corners, or with no area, are fanned).
//
// Appends the triangles of one polygon (indices into positions, in the
// polygon's order) to out, each keeping the polygon's winding. Repeated
// neighbouring corners are dropped first; a polygon left with fewer than
// three corners gives nothing.
void triangulatePolygon(const std::vector<Vec3>& positions, std::vector<std::int32_t> polygon,
                        std::vector<Triangle>& out);
