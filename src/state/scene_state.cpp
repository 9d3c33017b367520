// Storage of the scene's shared state; initScene sets it up.
#include "state/scene_state.h"

Camera camera;
Mesh meshes[3];
Mesh* currentMesh = nullptr;
std::vector<std::int32_t> faceOrder;
