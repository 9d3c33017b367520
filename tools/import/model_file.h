// Picks the reader for a model file by its name: the OBJ reader, or the scene reader.
#pragma once

#include <string>

#include "import_mesh.h"

// What the usage text lists: the extensions of the formats read (any case).
constexpr const char* modelFormatList = ".obj, .gltf, .glb, .stl, .ply, .fbx or .dae";

// Reads the model at path into model: a .obj file by the OBJ reader (errors
// on the line where they are found), the other formats through the scene
// reader, anything else refused.
bool readModelFile(const std::string& path, PolygonModel& model, ImportError& error);
