// Fuzz target: whole play-mode and record-mode frames from a fuzzed camera, carriers and face mesh.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/frame_loop.h"
#include "app/scene.h"
#include "display/vesa.h"
#include "effects/bump_maps.h"
#include "frame_input.h"
#include "geometry/planar_uv.h"
#include "state/back_buffer.h"

namespace {
constexpr std::size_t pageBytes = sizeof(RGB565) * screenPixels;
constexpr unsigned char untouched = 0xA5;

// Mesh 0 from the input: its vertices, their u, v, and its faces.
void installFace(const FrameInput& frame) {
  Mesh& mesh = meshes[0];
  mesh.vertexCount = static_cast<std::int32_t>(frame.vertices.size());
  mesh.faceCount = static_cast<std::int32_t>(frame.faces.size());
  mesh.modelVertices.assign(frame.vertices.size(), MeshVertex{});
  for (std::size_t i = 0; i < frame.vertices.size(); ++i) {
    const FrameInput::Vertex& in = frame.vertices[i];
    MeshVertex& out = mesh.modelVertices[i];
    out.x = in.x, out.y = in.y, out.z = in.z;
    out.nx = in.nx, out.ny = in.ny, out.nz = in.nz;
  }
  mesh.viewVertices = mesh.modelVertices;
  mesh.faces = frame.faces;
  assignPlanarUV(mesh);
  if ((frame.flags & FrameInput::faceUvFromInput) != 0) {
    for (std::size_t i = 0; i < frame.vertices.size(); ++i) {
      mesh.viewVertices[i].u = frame.vertices[i].u;
      mesh.viewVertices[i].v = frame.vertices[i].v;
    }
  }
  faceOrder.assign(frame.faces.size(), 0);
}

// A carrier: the three vertices that place the lights or the flares, one face over them.
void installCarrier(Mesh& mesh, const FrameInput::Point* points) {
  mesh.vertexCount = 3;
  mesh.faceCount = 1;
  mesh.modelVertices.assign(3, MeshVertex{});
  for (int k = 0; k < 3; ++k) {
    mesh.modelVertices[k].x = points[k].x;
    mesh.modelVertices[k].y = points[k].y;
    mesh.modelVertices[k].z = points[k].z;
  }
  mesh.viewVertices = mesh.modelVertices;
  mesh.faces.assign(1, MeshFace{{0, 1, 2}, 0.0f, 0.0f, 0.0f, 0.0f});
  assignPlanarUV(mesh);
}

// The pages other than drawPage are filled once; a frame that changes them
// wrote past its own page.
std::uint8_t untouchedPage[pageBytes];

void markOtherPages() {
  std::memset(untouchedPage, untouched, pageBytes);
  for (std::uint8_t* page : pageRing.pages) {
    if (page != pageRing.drawPage) std::memcpy(page, untouchedPage, pageBytes);
  }
}

void checkOtherPages() {
  for (std::uint8_t* page : pageRing.pages) {
    if (page != pageRing.drawPage && std::memcmp(page, untouchedPage, pageBytes) != 0) std::abort();
  }
}
}  // namespace

// The scene is built once from the shipped data set, with no screen to show it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (setenv("QUORVANE_DISPLAY", "none", 1) != 0 || chdir(QUORVANE_SOURCE_DIR) != 0) std::abort();
  initScene();
  markOtherPages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FrameInput frame = decodeFrameInput(data, size);
  camera = frame.camera;
  installFace(frame);
  installCarrier(meshes[1], frame.lightCarrier);
  installCarrier(meshes[2], frame.flareCarrier);
  if ((frame.flags & FrameInput::advanceBumps) != 0) advanceBumpFrame();

  drawPlayFrame();
  checkOtherPages();
  drawRecordFrame();
  checkOtherPages();
  return 0;
}
