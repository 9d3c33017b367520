// The two frame loops: play mode follows the path, record mode the keyboard.
#pragma once

#include <cstdint>

#include "app/frame_range.h"
#include "state/mesh.h"

enum class PlayOutcome {
  played,
  nothingToPlay,  // the path has too few keys: no frame drawn
  outsideRange,   // the frames asked for lie beyond the path's end: no frame drawn
};
// Shows the frames of range (the whole path by default) and ends at a key.
PlayOutcome runPlayMode(const FrameRange& range = {});
void runRecordMode();

// One frame of each mode into drawPage, from the page clear to the flares
// (everything but the camera update and the flip).
void drawPlayFrame();
void drawRecordFrame();

// Play mode's walk along the path, as its loop takes it (the benchmarks and
// the golden frames take it the same way): the start advances the bump
// animation once and gives the path parameter of the first frame; each next
// frame is false once the path has ended, else sets the camera at t, moves t
// on and draws the frame.
float startPlayPath();
bool drawNextPlayFrame(float& t);
// Brings the walk one frame on without drawing it (t, the bump animation and the
// per-frame turns, everything a later frame reads); false once the path has ended.
bool skipPlayFrame(float& t);
// startPlayPath, then frames skipped up to frame first (0-based): the next
// drawNextPlayFrame draws, bit for bit, that frame of a whole run.
float startPlayPathAt(std::uint64_t first);

// The stages of drawPlayFrame, in its order, for the benchmarks that time them
// one by one; drawFaceMesh (scene.h) comes between the lights and the flares.
void clearDrawPage();      // BackBuffer pointed at drawPage and cleared to black
void turnMeshes();         // the per-frame turns, accumulated on the model vertices
void composePlayLights();  // the three-light texture at mesh 1's vertices 0 to 2
void drawPlayFlares(const MeshVertex* flares);  // green, red, blue at flares[0] to [2]
