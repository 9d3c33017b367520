// The scene's shared state: the globals that the layers below the app read.
#pragma once

#include <cstdint>
#include <vector>

#include "state/camera.h"
#include "state/mesh.h"

// Defined in scene_state.cpp and set up by the scene (initScene); read by the transform, the
// depth order, the texture coordinates and the face loop.
// Mesh 0 is the face, mesh 1 the light carrier, mesh 2 the flare carrier.
extern Camera camera;
extern Mesh meshes[3];
extern Mesh* currentMesh;                    // the mesh that drawMesh and drawFaces work on
extern std::vector<std::int32_t> faceOrder;  // one entry per face of mesh 0
