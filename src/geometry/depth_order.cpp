// The depth order of the face mesh.
#include "geometry/depth_order.h"

#include <cmath>
#include <cstdint>

#include "geometry/face_sort.h"
#include "state/scene_state.h"

namespace {
// Kept across frames so that ordering allocates only when the face count grows.
FaceSortScratch sortScratch;
}  // namespace

std::int32_t orderFaces() {
  const Mesh& mesh = *currentMesh;
  std::int32_t count = mesh.faceCount;
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(count) > mesh.faces.size())
    count = static_cast<std::int32_t>(mesh.faces.size());
  if (faceOrder.size() < static_cast<std::size_t>(count))
    faceOrder.resize(static_cast<std::size_t>(count));
  sortFacesByDepth(mesh.faces.data(), count, faceOrder.data(), sortScratch);
  return count;
}

int compareFaceDepth(const void* first, const void* second) {
  const std::int32_t i1 = *static_cast<const std::int32_t*>(first);
  const std::int32_t i2 = *static_cast<const std::int32_t*>(second);
  const float k1 = currentMesh->faces[static_cast<std::size_t>(i1)].depth;
  const float k2 = currentMesh->faces[static_cast<std::size_t>(i2)].depth;
  if (k1 > k2) return -1;
  if (k1 == k2) return 0;
  // Only NaN is left unordered: it sorts after every number.
  const bool nan1 = std::isnan(k1), nan2 = std::isnan(k2);
  if (nan1 && nan2) return 0;
  if (nan2) return -1;
  return 1;
}
