// The scene's start-up and shutdown; it sets up the globals of state/scene_state.h.
#pragma once

#include <string>

#include "state/camera.h"
#include "state/mesh.h"
#include "state/scene_state.h"  // camera, meshes, currentMesh, faceOrder: set up by initScene

// The camera's pose at start: looking down at the face from above and in front of it.
inline constexpr Camera startCamera{0.0f, -2.0f, -2.5f, 0.1f, 0.65f, 0.0f};

// The scale transformMesh projects every mesh with.
inline constexpr float projectionScale = 600.0f;

// Builds the whole scene and sets the display mode.
void initScene();
// Loads the scene's data again from the data set in folder (folder/data/...), in the
// display mode already set: the meshes afresh, the height maps and the flare into the maps
// initScene made, the camera and the bump animation back at their start.
void reloadScene(const std::string& folder);
// Restores text mode, then releases what initScene allocated.
void shutdownScene();
// Transforms and draws mesh 0, transforms mesh 2; returns mesh 2's view vertices.
const MeshVertex* drawFaceMesh();
// drawFaceMesh's stages, around drawMesh: mesh 0 made currentMesh and
// transformed by the camera; then mesh 2, whose view vertices are returned.
void transformFaceMesh();
const MeshVertex* transformFlareCarrier();
