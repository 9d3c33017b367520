// Face clipping and drawing (to be written).
#include "raster/face_clipper.h"

ScreenPolygon clipScratch;

void drawFaces(const std::int32_t* order, std::int32_t count) {
  (void)order;
  (void)count;
}

std::int32_t countOffscreenVertices(const ScreenPolygon& polygon) {
  (void)polygon;
  return 0;
}
