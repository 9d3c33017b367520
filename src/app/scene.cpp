// Start-up and shutdown of the scene, and the face mesh's part of a frame.
#include "app/scene.h"

#include <string>

#include "app/camera_path.h"
#include "app/draw_mesh.h"
#include "app/text_mode.h"
#include "display/raw_image.h"
#include "display/vesa.h"
#include "effects/blend_tables.h"
#include "effects/bump_maps.h"
#include "effects/flare.h"
#include "effects/light_texture.h"
#include "geometry/mesh_loader.h"
#include "geometry/planar_uv.h"
#include "geometry/rotation.h"
#include "geometry/transform.h"

namespace {

// Empties only the three arrays; the mesh's counts and offsets keep their old values until
// loadMeshes fills it again.
void releaseMesh(Mesh& mesh) {
  mesh.faces = {};
  mesh.viewVertices = {};
  mesh.modelVertices = {};
}

// Takes the pointer by reference so that the global itself becomes null; a second call then
// deletes null, which does nothing. The array form of delete matches the new[] in initScene.
template <typename T>
void release(T*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}
// The three meshes from the data set under root ("" for the working folder's data/).
void loadMeshes(const std::string& root) {
  const std::string carrierPath = root + "data/fakeobj.x";
  loadMesh(meshes[0], (root + "data/quorvane.x").c_str());
  loadMesh(meshes[1], carrierPath.c_str());
  loadMesh(meshes[2], carrierPath.c_str());
  // The frame loop reads vertices 0 to 2 of both carriers.
  if (meshes[1].vertexCount < 3) {
    // Checking mesh 1 covers mesh 2 as well, since both are loaded from carrierPath. A file with 2
    // vertices ends up here; one with exactly 3 passes.
    exitInvalidObject(carrierPath.c_str(),
                      {0,
                       "the light carrier has " + std::to_string(meshes[1].vertexCount) +
                           " vertices; it needs 3, one for each light",
                       0});
  }
  assignPlanarUV();
  rotateMesh(meshes[2], 3.14f, 0.0f, 0.0f);

  // One entry for each face of mesh 0, sized again at every load because a reloaded face may have
  // a different number of faces.
  faceOrder.assign(static_cast<std::size_t>(meshes[0].faceCount), 0);
  currentMesh = &meshes[0];
  for (Mesh& mesh : meshes) mesh.offsetX = mesh.offsetY = mesh.offsetZ = 0.0f;
}

// Kept relative, so that initScene can use them as they are and reloadScene can put its root in
// front.
const char* const framePaths[3] = {"data/bump1.raw", "data/bump2.raw", "data/bump3.raw"};
}  // namespace

// Run shutdownScene before calling this a second time: each new[] overwrites its pointer without
// freeing an earlier buffer.
void initScene() {
  keysRecorded = 0;
  camera = startCamera;
  loadMeshes("");

  // Zero-initialised: the texture's outer ring is never composed.
  lightTexture = new RGB565[mapEntries]();
  workingHeightMap = new std::uint8_t[mapEntries]();
  baseHeightMap = new std::uint8_t[mapEntries]();
  slopeY = new std::int16_t[mapEntries]();
  slopeX = new std::int16_t[mapEntries]();
  loadRaw("data/bumpmap.raw", baseHeightMap, mapEntries);
  buildLightMap();
  buildStartupSlopeMaps();

  for (std::uint8_t*& frame : bumpFrames) frame = new std::uint8_t[mapEntries]();
  for (int i = 0; i < 3; ++i) loadRaw(framePaths[i], bumpFrames[i], mapEntries);

  flareSprite = new std::uint8_t[flareEntries]();
  loadRaw("data/flare.raw", flareSprite, flareEntries);
  buildBlendTables();

  // The display mode changes last, once every file is loaded and every table is built.
  setMode320x200x64k();
}

// Needs the buffers made by initScene, because it refills them in place and allocates none of
// them. With folder "sets/a" the first bump frame comes from "sets/a/data/bump1.raw". The recorded
// key count is left alone.
void reloadScene(const std::string& folder) {
  const std::string root = folder + "/";
  camera = startCamera;
  for (Mesh& mesh : meshes) releaseMesh(mesh);
  loadMeshes(root);
  loadRaw((root + "data/bumpmap.raw").c_str(), baseHeightMap, mapEntries);
  for (int i = 0; i < 3; ++i) loadRaw((root + framePaths[i]).c_str(), bumpFrames[i], mapEntries);
  loadRaw((root + "data/flare.raw").c_str(), flareSprite, flareEntries);
  bumpFrameIndex = 0;
}

void shutdownScene() {
  restoreTextMode();
  for (Mesh& mesh : meshes) releaseMesh(mesh);
  release(lightTexture);
  release(workingHeightMap);
  release(baseHeightMap);
  release(slopeY);
  release(slopeX);
  release(flareSprite);
  for (std::uint8_t*& frame : bumpFrames) release(frame);
}

// The draw must sit between the two transforms: transformFlareCarrier moves currentMesh on to mesh
// 2, where it still points on return.
const MeshVertex* drawFaceMesh() {
  transformFaceMesh();
  drawMesh();
  return transformFlareCarrier();
}

void transformFaceMesh() {
  currentMesh = &meshes[0];
  transformMesh(meshes[0], camera, projectionScale);
}

// The returned pointer looks into the mesh's own storage, so don't keep it across reloadScene or
// shutdownScene, which empty that array.
const MeshVertex* transformFlareCarrier() {
  currentMesh = &meshes[2];
  transformMesh(meshes[2], camera, projectionScale);
  return meshes[2].viewVertices.data();
}
