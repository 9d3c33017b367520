// The scene's global state and its start-up and shutdown.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/camera.h"
#include "geometry/mesh.h"

// Mesh 0 is the face, mesh 1 the light carrier, mesh 2 the flare carrier.
extern Camera camera;
extern Mesh meshes[3];
extern Mesh* currentMesh;                    // the mesh that drawMesh and drawFaces work on
extern std::vector<std::int32_t> faceOrder;  // one entry per face of mesh 0

// Builds the whole scene and sets the display mode.
void initScene();
// Restores text mode, then releases what initScene allocated.
void shutdownScene();
// Transforms and draws mesh 0, transforms mesh 2; returns mesh 2's view vertices.
const MeshVertex* drawFaceMesh();
// drawFaceMesh's stages, around drawMesh: mesh 0 made currentMesh and
// transformed by the camera; then mesh 2, whose view vertices are returned.
void transformFaceMesh();
const MeshVertex* transformFlareCarrier();
