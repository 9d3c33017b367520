// Where the face lies when none of it is in the picture, for record mode's status.
#pragma once

#include <string>

#include "state/mesh.h"

// Empty when some face of mesh lies in the picture (a face with finite corners whose
// bounds meet the drawable area); otherwise where the mesh's middle lies from the
// camera, as transformMesh left its view vertices: "face behind the camera", or "face"
// with "above" or "below" and "to the left" or "to the right", or "face out of sight".
std::string faceDirection(const Mesh& mesh);
