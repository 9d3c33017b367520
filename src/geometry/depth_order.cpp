// Depth order of the faces (to be written).
#include "geometry/depth_order.h"

void drawMesh() {}

int compareFaceDepth(const void* first, const void* second) {
  (void)first;
  (void)second;
  return 0;
}
