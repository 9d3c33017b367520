// Record mode's word on where the face went when the picture has lost it.
#include "app/face_direction.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/scene.h"
#include "geometry/transform.h"
#include "raster/face_clipper.h"

namespace {
// Whether the face's corners are finite and their bounds meet the drawable area.
bool inPicture(const Mesh& mesh, const MeshFace& face) {
  // The bounds start inside out, so the first corner sets all four.
  float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (const std::int32_t index : face.vertexIndex) {
    // A face with an index outside viewVertices counts as not in the picture, and the vector is
    // never read past its end.
    if (index < 0 || static_cast<std::size_t>(index) >= mesh.viewVertices.size()) return false;
    const MeshVertex& v = mesh.viewVertices[static_cast<std::size_t>(index)];
    if (!std::isfinite(v.screenX) || !std::isfinite(v.screenY)) return false;
    left = std::fmin(left, v.screenX);
    right = std::fmax(right, v.screenX);
    top = std::fmin(top, v.screenY);
    bottom = std::fmax(bottom, v.screenY);
  }
  const float rightMargin = screenSize.rightMargin(), bottomMargin = screenSize.bottomMargin();
  // The tests are strict: a face that only touches a margin is outside.
  return right > leftMargin && left < rightMargin && bottom > topMargin && top < bottomMargin;
}
}  // namespace

std::string faceDirection(const Mesh& mesh) {
  // The sign is tested before the cast, since a negative count would turn into a huge size_t.
  const std::size_t faces =
      mesh.faceCount > 0 ? std::min(static_cast<std::size_t>(mesh.faceCount), mesh.faces.size())
                         : 0;
  for (std::size_t i = 0; i < faces; ++i) {
    if (inPicture(mesh, mesh.faces[i])) return {};
  }
  const std::size_t vertices =
      mesh.vertexCount > 0
          ? std::min(static_cast<std::size_t>(mesh.vertexCount), mesh.viewVertices.size())
          : 0;
  double x = 0.0, y = 0.0, z = 0.0;
  for (std::size_t i = 0; i < vertices; ++i) {
    x += mesh.viewVertices[i].x;
    y += mesh.viewVertices[i].y;
    z += mesh.viewVertices[i].z;
  }
  // With no vertices z stays 0, which the next test would report as behind the camera.
  if (vertices == 0 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    return "face out of sight";
  // This also keeps the divisions by z below away from zero.
  if (z <= 0.0) return "face behind the camera";
  // The middle projected as transformMesh projects a vertex (the count cancels out).
  const double scale = projectionScaleOf(screenSize);
  // Sums serve as well as means: four vertices adding up to x 8 and z 40 give 0.2, as their mean 2
  // / 10 does.
  const double column = x / z * scale + horizontalCentre();
  const double row = y / z * scale * verticalFactor + verticalCentre();
  const float rightMargin = screenSize.rightMargin(), bottomMargin = screenSize.bottomMargin();
  std::string where;
  // Rows grow downwards, so a row smaller than topMargin lies above the picture.
  if (row < topMargin) where = "above";
  if (row > bottomMargin) where = "below";
  const char* side = column < leftMargin    ? "to the left"
                     : column > rightMargin ? "to the right"
                                            : "";
  // Both parts join as "above, to the left"; a side alone gets no comma.
  if (*side != '\0') where += (where.empty() ? "" : ", ") + std::string(side);
  // The middle can project inside the margins though no face meets them; no direction fits then.
  return where.empty() ? "face out of sight" : "face " + where;
}
