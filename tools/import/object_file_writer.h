// Writes a mesh as the demo's text object file, replacing the target atomically.
#pragma once

#include <string>
#include <vector>

#include "import_mesh.h"

// The object file text: nine header lines (none over 78 characters, none
// with a capital N), the vertex count, "x;y;z;," per vertex (the last ending
// ";;"), the face count, "3;a,b,c;," per triangle (the last ending ";;"), then
// the normals heading (the first capital N after the faces), its count line
// and "nx;ny;nz;," per vertex. Numbers in fixed "%.6f".
std::string formatObjectFile(const TriangleMesh& mesh, const std::vector<Vec3>& normals);

// Writes bytes to a temporary file beside path, flushes it to disk and renames
// it over path; on failure removes the temporary file, leaves path as it was
// and returns false with the reason.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);
