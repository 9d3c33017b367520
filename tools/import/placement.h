// Lays the mesh out as the demo shows its face: flat in x-z, front to -y, centred, in view.
#pragma once

#include <string_view>

#include "import_mesh.h"

// Which axis of the model points to its top.
enum class UpAxis { x, y, z, negativeX, negativeY, negativeZ };

bool parseUpAxis(std::string_view text, UpAxis& up);

// Turns the mesh (positions and file normals, by a whole-axis rotation, so
// exactly) so that its thinnest extent lies along y with the side its
// surface faces towards -y, and its top (given by up) towards +z; a model
// whose top is its thinnest side faces -y with its top. Ties between equal
// extents prefer the model's front-to-back axis, then top-to-bottom.
void orientMesh(TriangleMesh& mesh, UpAxis up);

// The radius in x-z that a flat mesh is given; the demo's own face has this size.
constexpr double placedRadius = 0.6;

// Centres the mesh's bounding box on the origin and scales it so its largest
// distance from the y axis is placedRadius, or less where that is needed for
// the default camera to see every vertex on the screen at any turn about y.
void placeMesh(TriangleMesh& mesh);
