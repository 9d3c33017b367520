// Record mode's word on where the face is when the picture has none of it.
#include "app/face_direction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// One face of three view vertices around (x, y, z) in camera space, projected as
// transformMesh projects them (scale 600, centre 160, 100, rows 0.8 as tall).
Mesh oneFaceAt(float x, float y, float z) {
  Mesh mesh;
  mesh.vertexCount = 3;
  mesh.faceCount = 1;
  mesh.viewVertices.resize(3);
  const float offsets[3][2] = {{-0.01f, 0.0f}, {0.01f, 0.0f}, {0.0f, 0.01f}};
  for (int k = 0; k < 3; ++k) {
    MeshVertex& v = mesh.viewVertices[static_cast<std::size_t>(k)];
    v.x = x + offsets[k][0];
    v.y = y + offsets[k][1];
    v.z = z;
    v.screenX = static_cast<float>(v.x / static_cast<double>(z) * 600.0 + 160.0);
    v.screenY = static_cast<float>(v.y / static_cast<double>(z) * 600.0 * 0.8 + 100.0);
  }
  mesh.faces.push_back(MeshFace{{0, 1, 2}, 0.0f, 0.0f, 0.0f, z});
  return mesh;
}

TEST(FaceDirection, SaysWhereTheFaceWentOnlyWhenNoneOfItShows) {
  struct Case {
    float x, y, z;
    const char* said;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 3.0f, ""},
      {0.7f, 0.0f, 3.0f, ""},  // at the right edge, still in the picture
      {0.0f, -2.0f, 3.0f, "face above"},
      {0.0f, 2.0f, 3.0f, "face below"},
      {-2.0f, 0.0f, 3.0f, "face to the left"},
      {2.0f, 0.0f, 3.0f, "face to the right"},
      {-2.0f, -2.0f, 3.0f, "face above, to the left"},
      {2.0f, 2.0f, 3.0f, "face below, to the right"},
      {0.0f, 0.0f, -3.0f, "face behind the camera"},
  };
  for (const Case& c : cases) {
    Mesh mesh = oneFaceAt(c.x, c.y, c.z);
    // Behind the camera the projection mirrors the face; keep it off the picture there.
    if (c.z < 0.0f) {
      for (MeshVertex& v : mesh.viewVertices) v.screenY = -500.0f;
    }
    EXPECT_EQ(faceDirection(mesh), c.said) << c.x << ", " << c.y << ", " << c.z;
  }
  // A face with a corner at z = 0 is never drawn, so it is not in the picture.
  Mesh flat = oneFaceAt(0.0f, 0.0f, 3.0f);
  flat.viewVertices[0].screenX = INFINITY;
  for (MeshVertex& v : flat.viewVertices) v.x -= 3.0f;
  EXPECT_EQ(faceDirection(flat), "face to the left");
  // A mesh the loader left without vertices says nothing it cannot know.
  EXPECT_EQ(faceDirection(Mesh{}), "face out of sight");
}
}  // namespace
