// assignPlanarUV: texture coordinates by projection along y onto the x-z plane.
#pragma once

#include "state/mesh.h"

// Gives the view vertices of the three scene meshes their u and v.
void assignPlanarUV();
// Gives one mesh's view vertices u from x and v from z of its model
// vertices, spread over 5 to 245 texels.
void assignPlanarUV(Mesh& mesh);
