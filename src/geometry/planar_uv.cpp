// Planar texture coordinates (to be written).
#include "geometry/planar_uv.h"

void assignPlanarUV() {}
