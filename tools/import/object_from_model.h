// From a model as its reader gives it to the text of the object file: every stage after reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import_mesh.h"
#include "placement.h"

struct ImportedObject {
  std::string text;  // the object file
  std::size_t vertexCount = 0, triangleCount = 0;
  std::size_t readTriangles = 0;  // before simplification
  ObjectMesh placed;              // the mesh the text holds
};

// Triangulates, orients (with up as the model's top), simplifies to at most
// maxTriangles, places and gives normals to the model, and formats the
// object file. False with the error when the model has no face to show or
// cannot be simplified that far.
bool makeObjectFile(const PolygonModel& model, UpAxis up, std::int64_t maxTriangles,
                    ImportedObject& object, ImportError& error);
