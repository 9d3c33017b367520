// Test fixture: a guarded page and a texture installed as backBuffer and lightTexture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "raster/screen_polygon.h"
#include "state/back_buffer.h"
#include "state/mesh.h"

// What one drawing did to the page, found by running it twice: once with a
// texture of ones on a zero page (which pixels it wrote), once with a texture
// whose texel (r, k) holds r * 256 + k (which texel each pixel shows).
struct Rendering {
  std::vector<std::uint8_t> written;  // 1 where the drawing wrote the pixel
  std::vector<std::int32_t> texel;    // texel index shown, -1 where not written
  bool guardsIntact = true;           // nothing was written before or after the page

  bool isWritten(int x, int y) const { return written[y * screenWidth + x] != 0; }
  // Texture row * 256 + column shown at (x, y), or -1.
  std::int32_t texelAt(int x, int y) const { return texel[y * screenWidth + x]; }
  int writtenCount() const;
};

// Runs draw twice with a fresh page (of screenSize) and texture behind backBuffer and
// lightTexture, restoring both pointers afterwards. draw must be repeatable.
Rendering render(const std::function<void()>& draw);

// A polygon corner: screen x, y and texture u, v; the other words zero.
MeshVertex corner(float x, float y, float u = 0.0f, float v = 0.0f);
// A view vertex with its screen position and texture coordinates (the words drawFaces reads).
MeshVertex viewVertex(float x, float y, float u, float v);
// A polygon of the given corners.
ScreenPolygon polygonOf(std::initializer_list<MeshVertex> corners);

// A mesh whose view vertices already hold their screen positions: each
// corner's x, y become screenX, screenY, and its u, v are kept.
Mesh projectedMesh(std::initializer_list<MeshVertex> screenCorners,
                   std::initializer_list<std::array<std::int32_t, 3>> faces);
