// drawMesh: the depth order of the geometry handed to the raster's face loop.
#include "app/draw_mesh.h"

#include <cstdint>

#include "geometry/depth_order.h"
#include "raster/face_clipper.h"
#include "state/scene_state.h"

void drawMesh() {
  const std::int32_t count = orderFaces();
  drawFaces(faceOrder.data(), count);
}
