// The depth order of currentMesh's faces (drawMesh's first half) and compareFaceDepth.
#pragma once

#include <cstdint>

// Orders the faces of currentMesh into faceOrder, farthest first (equal depths in
// increasing face index); returns how many faces it ordered (the face count, within
// the faces the mesh holds). drawMesh (app/draw_mesh.h) draws them in that order.
std::int32_t orderFaces();

// Ordering of two faceOrder entries by the depth of their faces in currentMesh:
// -1 when the first is deeper, 0 when equal, +1 otherwise. A NaN depth counts as
// shallower than every number and equal to another NaN. drawMesh's order is the
// stable order of this comparison.
int compareFaceDepth(const void* first, const void* second);
