// drawMesh and compareFaceDepth: faces of currentMesh drawn far to near.
#pragma once

// Orders the faces of currentMesh into faceOrder, farthest first, and draws them.
void drawMesh();

// Ordering of two faceOrder entries by the depth of their faces in currentMesh:
// -1 when the first is deeper, 0 when equal, +1 otherwise.
int compareFaceDepth(const void* first, const void* second);
