// The two frame loops: play mode follows the path, record mode the keyboard.
#pragma once

#include "state/mesh.h"

// False, with no frame drawn, when the path has too few keys to play.
bool runPlayMode();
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

// The stages of drawPlayFrame, in its order, for the benchmarks that time them
// one by one; drawFaceMesh (scene.h) comes between the lights and the flares.
void clearDrawPage();      // BackBuffer pointed at drawPage and cleared to black
void turnMeshes();         // the per-frame turns, accumulated on the model vertices
void composePlayLights();  // the three-light texture at mesh 1's vertices 0 to 2
void drawPlayFlares(const MeshVertex* flares);  // green, red, blue at flares[0] to [2]
