// Textured polygon scan conversion (to be written).
#include "raster/textured_polygon.h"

void drawTexturedPolygon(ScreenPolygon& polygon) { (void)polygon; }
