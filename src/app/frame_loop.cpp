// The frame loops of play mode and record mode.
#include "app/frame_loop.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/camera_path.h"
#include "app/face_direction.h"
#include "app/positions.h"
#include "app/record_keys.h"
#include "app/scene.h"
#include "base/worker_pool.h"
#include "display/vesa.h"
#include "effects/blend_tables.h"
#include "effects/bump_maps.h"
#include "effects/flare.h"
#include "effects/light_texture.h"
#include "effects/page_clear.h"
#include "geometry/rotation.h"
#include "machine/console.h"
#include "machine/screen.h"
#include "state/back_buffer.h"
#include "state/screen_size.h"

void clearDrawPage() {
  backBuffer = reinterpret_cast<RGB565*>(pageRing.drawPage);
  const int bands = rowBandCount();
  if (bands == 1) {
    clearPixels(backBuffer, static_cast<std::size_t>(screenSize.pixels()));
    return;
  }
  // Above 320x200 each thread clears an even band of rows.
  runInParts(bands, [bands](int k) {
    const int top = rowBandTop(k, bands), end = rowBandTop(k + 1, bands);
    clearPixels(backBuffer + static_cast<std::ptrdiff_t>(top) * screenSize.width,
                static_cast<std::size_t>(end - top) * static_cast<std::size_t>(screenSize.width));
  });
}

// The turns are about the y axis.
void turnMeshes() {
  rotateMesh(meshes[0], 0.0f, 0.0f, -0.05f);
  rotateMesh(meshes[1], 0.0f, 0.0f, 0.15f);
  rotateMesh(meshes[2], 0.0f, 0.0f, 0.1f);
}

namespace {
LightPosition light(std::size_t k) { return lightPosition(meshes[1].modelVertices[k]); }

FlareDraw flare(const MeshVertex& vertex, const RGB565* table) {
  const FlarePosition corner = flarePosition(vertex);
  return {corner.x, corner.y, table};
}

// Whether two cameras hold the same bits in every field: a NaN field stays the
// same, and -0 differs from 0 (the title shows them differently).
bool sameBits(const Camera& a, const Camera& b) {
  const auto bits = [](float f) {
    std::uint32_t word;
    std::memcpy(&word, &f, sizeof word);
    return word;
  };
  return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z) &&
         bits(a.roll) == bits(b.roll) && bits(a.pitch) == bits(b.pitch) &&
         bits(a.yaw) == bits(b.yaw);
}

// The record-mode title, formatted only when the camera, the key count or a hint
// changed. The hints say where the face went when the picture has none of it, and that
// an upper-case letter does nothing.
void showRecordStatus() {
  static Camera shown{};
  static std::int32_t shownKeys = -1;
  static std::string shownHints;
  std::string hints;
  const std::string direction = faceDirection(meshes[0]);
  if (!direction.empty()) hints += " - " + direction;
  if (lastKeyWasUpperCase()) hints += " - upper case does nothing (Caps Lock?)";
  if (shownKeys == keysRecorded && sameBits(shown, camera) && hints == shownHints) return;
  shown = camera;
  shownKeys = keysRecorded;
  shownHints = hints;
  char title[192];
  std::snprintf(title, sizeof title, "%s - x %g y %g z %g roll %g pitch %g yaw %g - keys %d",
                recordTitlePrefix, static_cast<double>(camera.x), static_cast<double>(camera.y),
                static_cast<double>(camera.z), static_cast<double>(camera.roll),
                static_cast<double>(camera.pitch), static_cast<double>(camera.yaw),
                static_cast<int>(keysRecorded));
  setScreenTitle((title + hints).c_str());
}
}  // namespace

void composePlayLights() {
  const LightPosition red = light(0), green = light(1), blue = light(2);
  composeLightTexture3(red.x, red.y, green.x, green.y, blue.x, blue.y);
}

void drawPlayFlares(const MeshVertex* flares) {
  const FlareDraw drawn[] = {flare(flares[0], greenBlend), flare(flares[1], redBlend),
                             flare(flares[2], blueBlend)};
  drawFlares(drawn, 3);
}

void drawPlayFrame() {
  clearDrawPage();
  turnMeshes();
  composePlayLights();
  drawPlayFlares(drawFaceMesh());
}

void drawRecordFrame() {
  clearDrawPage();
  turnMeshes();
  const LightPosition blue = light(0), red = light(1);
  setBlueLight(blue.x, blue.y);
  addRedLight(red.x, red.y);
  const MeshVertex* flares = drawFaceMesh();
  const FlareDraw drawn[] = {flare(flares[0], redBlend), flare(flares[1], blueBlend)};
  drawFlares(drawn, 2);
}

float startPlayPath() {
  advanceBumpFrame();
  return 1.0f;
}

bool drawNextPlayFrame(float& t) {
  if (pathHasEnded(t)) return false;
  setCameraFromPath(t);
  t = advancePathParameter(t);
  drawPlayFrame();
  return true;
}

bool skipPlayFrame(float& t) {
  if (pathHasEnded(t)) return false;
  t = advancePathParameter(t);
  turnMeshes();
  return true;
}

float startPlayPathAt(std::uint64_t first) {
  float t = startPlayPath();
  for (std::uint64_t frame = 0; frame < first && skipPlayFrame(t); ++frame) {
  }
  return t;
}

PlayOutcome runPlayMode(const FrameRange& range) {
  setScreenTitle("quorvane - play");
  if (readCameraPath() < playablePathKeys) return PlayOutcome::nothingToPlay;
  const std::uint64_t pathFrames = playFrameCount();
  if (!frameRangeProblem(range, pathFrames).empty()) return PlayOutcome::outsideRange;
  const std::uint64_t frames = framesInRange(range, pathFrames);
  announceFrameCount(frames);
  announceFirstFrame(range.first);
  float t = startPlayPathAt(range.first);
  // A key ends the loop before the next frame; it is left unread. So does a model dropped on
  // the window, which main then plays.
  for (std::uint64_t shown = 0;
       (frames == 0 || shown < frames) && !kbhit() && !modelDropped() && drawNextPlayFrame(t);
       ++shown) {
    flipPageOfSize(screenSize);
  }
  return PlayOutcome::played;
}

void runRecordMode() {
  for (;;) {
    if (handleRecordKey() == 0) break;
    drawRecordFrame();
    showRecordStatus();  // after the frame, which places the face
    flipPageOfSize(screenSize);
  }
  finishRecording();
}
