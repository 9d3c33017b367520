// drawMesh: the frame's face mesh, ordered by the geometry and drawn by the raster.
#pragma once

// Orders the faces of currentMesh into faceOrder, farthest first (equal depths
// in increasing face index), and draws them in that order.
void drawMesh();
