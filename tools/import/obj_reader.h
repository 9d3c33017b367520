// Reads the parts of a Wavefront OBJ file the importer needs: v, vn and f lines.
#pragma once

#include <istream>
#include <string>

#include "import_mesh.h"

// Reads OBJ text into model. Returns false with error filled on the first bad
// line: a number that is not finite or out of the float range, a face with
// fewer than three corners, an index that names nothing defined so far.
bool readObjText(std::istream& in, PolygonModel& model, ImportError& error);

// Opens path and reads it; a file that cannot be opened is an error on line 0.
bool readObjFile(const std::string& path, PolygonModel& model, ImportError& error);
