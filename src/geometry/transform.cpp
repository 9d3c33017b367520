// Camera transform and projection (to be written).
#include "geometry/transform.h"

void transformMesh(Mesh& mesh, const Camera& camera, float scale) {
  (void)mesh;
  (void)camera;
  (void)scale;
}
