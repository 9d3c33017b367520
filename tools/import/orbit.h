// A camera path around an imported model: one level loop at the default view's height.
#pragma once

#include <string>
#include <string_view>

#include "object_file/object_file.h"

// Play shows 25 frames for each stretch between keys, 70.086 of them a second, and the path
// holds at most 200 keys: four steer or stand unused, so an orbit has from 8 stretches (one
// every 45 degrees) to 196.
constexpr int orbitFramesPerStretch = 25;
constexpr double orbitFrameRate = 70.086;
constexpr int orbitLeastStretches = 8;
constexpr int orbitMostStretches = 196;
// The lengths asked for that those make (8 stretches are 2.85 s, 196 are 69.91 s).
constexpr double orbitShortestSeconds = 2.9;
constexpr double orbitLongestSeconds = 69.9;

// Seconds as a decimal number from orbitShortestSeconds to orbitLongestSeconds; false otherwise.
bool parseOrbitSeconds(std::string_view text, double& seconds);

// The spline file of one turn around the mesh (as the importer writes it), lasting the
// whole stretches nearest to seconds: the camera circles the y axis (about which the demo
// turns its mesh) at the default view's elevation, aimed with roll 0 at the axis at the
// height of the mesh's middle, far enough that the sphere there holding the mesh at every
// turn stays inside the screen; the first frame follows the last one as the others follow
// each other.
std::string orbitSplineFile(const ObjectMesh& placed, double seconds);
