// A guarded page and a numbered texture for rasterizer tests.
#include "support/raster_fixture.h"

#include <algorithm>
#include <memory>

#include "effects/light_texture.h"
#include "state/screen_size.h"

namespace {
// Draws into a page with guard pixels on both sides and reports which pixels were written and
// which texel each one shows. render runs the drawing twice through drawOnce, which points the
// globals backBuffer and lightTexture at its own buffers and puts the old pointers back
// afterwards. The small builders further down make the vertices, polygons and meshes that such
// drawings take.
constexpr int guardPixels = 4096;
constexpr RGB565 guardValue = 0xA5A5;
// 65536 texels, so the indices 0 to 65535 fill a 16-bit pixel exactly and each texel can carry its
// own number.
constexpr int textureTexels = 256 * 256;

// Draws once on a zero page with the given texture; returns the page and checks the guards.
std::vector<RGB565> drawOnce(const std::function<void()>& draw, const RGB565* texels,
                             bool& guardsIntact) {
  const int pixels = screenSize.pixels();
  // One allocation holds guard, page, guard, so a write up to 4096 pixels outside the page lands
  // in memory that can be checked.
  std::vector<RGB565> guarded(guardPixels + pixels + guardPixels, guardValue);
  std::fill_n(guarded.begin() + guardPixels, pixels, RGB565{0});
  // The texture has an allocation of its own, so that a read beyond it is a
  // read beyond an allocation for the address sanitizer.
  std::unique_ptr<RGB565[]> texture(new RGB565[textureTexels]);
  std::copy_n(texels, textureTexels, texture.get());

  RGB565* const savedPage = backBuffer;
  RGB565* const savedTexture = lightTexture;
  backBuffer = guarded.data() + guardPixels;
  lightTexture = texture.get();
  draw();
  backBuffer = savedPage;
  lightTexture = savedTexture;

  const auto pageBegin = guarded.begin() + guardPixels;
  const auto pageEnd = pageBegin + pixels;
  const auto isGuard = [](RGB565 p) { return p == guardValue; };
  // Combined with the value passed in, so damage found in the first run is still reported after
  // the second.
  guardsIntact = guardsIntact && std::all_of(guarded.begin(), pageBegin, isGuard) &&
                 std::all_of(pageEnd, guarded.end(), isGuard);
  return {pageBegin, pageEnd};
}
}  // namespace

int Rendering::writtenCount() const {
  return static_cast<int>(std::count(written.begin(), written.end(), 1));
}

Rendering render(const std::function<void()>& draw) {
  std::vector<RGB565> ones(textureTexels, 1);
  std::vector<RGB565> numbered(textureTexels);
  // Texel (2, 5) holds 2 * 256 + 5 = 517. Texel 0 holds 0, the same as the blank page, which is
  // why a second run with ones has to tell written pixels from untouched ones.
  for (int i = 0; i < textureTexels; ++i) numbered[i] = static_cast<RGB565>(i);

  Rendering result;
  const std::vector<RGB565> mask = drawOnce(draw, ones.data(), result.guardsIntact);
  const std::vector<RGB565> shown = drawOnce(draw, numbered.data(), result.guardsIntact);
  const int pixels = screenSize.pixels();
  result.written.resize(pixels);
  result.texel.resize(pixels);
  for (int i = 0; i < pixels; ++i) {
    result.written[i] = mask[i] != 0 ? 1 : 0;
    // A pixel showing texel 0 gives 0 here, and an untouched one gives -1.
    result.texel[i] = mask[i] != 0 ? shown[i] : -1;
  }
  return result;
}

MeshVertex viewVertex(float x, float y, float u, float v) {
  MeshVertex view{};
  view.screenX = x;
  view.screenY = y;
  view.u = u;
  view.v = v;
  return view;
}

MeshVertex corner(float x, float y, float u, float v) {
  MeshVertex c{};
  c.x = x;
  c.y = y;
  c.u = u;
  c.v = v;
  return c;
}

ScreenPolygon polygonOf(std::initializer_list<MeshVertex> corners) {
  ScreenPolygon polygon{};
  // count starts at 0 and serves as the next free index; the caller must not pass more corners
  // than vertex holds.
  for (const MeshVertex& c : corners) polygon.vertex[polygon.count++] = c;
  return polygon;
}

Mesh projectedMesh(std::initializer_list<MeshVertex> screenCorners,
                   std::initializer_list<std::array<std::int32_t, 3>> faces) {
  Mesh mesh;
  for (const MeshVertex& c : screenCorners) {
    MeshVertex view{};
    view.z = 1.0f;
    view.screenX = c.x;
    view.screenY = c.y;
    view.u = c.u;
    view.v = c.v;
    mesh.viewVertices.push_back(view);
  }
  // A copy, so both vertex lists have the same length and one face index fits either.
  mesh.modelVertices = mesh.viewVertices;
  for (const std::array<std::int32_t, 3>& f : faces) {
    MeshFace face{};
    face.vertexIndex[0] = f[0];
    face.vertexIndex[1] = f[1];
    face.vertexIndex[2] = f[2];
    mesh.faces.push_back(face);
  }
  mesh.vertexCount = static_cast<std::int32_t>(mesh.viewVertices.size());
  mesh.faceCount = static_cast<std::int32_t>(mesh.faces.size());
  return mesh;
}
