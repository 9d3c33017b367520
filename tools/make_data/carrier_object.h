// The light and flare carrier: data/fakeobj.x.
#pragma once

#include <string>

#include "object_file.h"

// A small three-sided pyramid. Loaded twice: as the light carrier its first
// three vertices, turning about y, sweep three light spots over the face's
// texture; as the flare carrier, first given a half turn about z, they circle
// above the face and carry the flares.
ObjectMesh makeCarrierMesh();

std::string makeCarrierObjectFile();
