// Mesh rotation (to be written).
#include "geometry/rotation.h"

void rotateMesh(Mesh& mesh, float a, float b, float c) {
  (void)mesh;
  (void)a;
  (void)b;
  (void)c;
}
