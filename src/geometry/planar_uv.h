// assignPlanarUV: texture coordinates by projection along y onto the x-z plane.
#pragma once

// Gives the view vertices of the three scene meshes their u and v.
void assignPlanarUV();
