// From a model as its reader gives it to the text of the object file: every stage after reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "import_mesh.h"
#include "placement.h"

// The largest object file the demo reads (its loader refuses a longer one).
constexpr std::size_t largestObjectFile = std::size_t{64} << 20;

struct ImportedObject {
  std::string text;  // the object file
  std::size_t vertexCount = 0, triangleCount = 0;
  std::size_t readTriangles = 0;  // before simplification
  ObjectMesh placed;              // the mesh the text holds
};

// Triangulates, orients (with up as the model's top), simplifies to at most
// maxTriangles, places and gives normals to the model, and formats the
// object file. False with the error when the model has no face to show (none
// with an area), cannot be simplified that far, or would make an object file
// larger than the demo reads (the error then names a budget that fits).
bool makeObjectFile(const PolygonModel& model, UpAxis up, std::int64_t maxTriangles,
                    ImportedObject& object, ImportError& error);
