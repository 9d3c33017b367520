// Object-file loader: loadMesh fills a Mesh from a text object file.
#pragma once

#include "geometry/mesh.h"

// Fills the mesh from the object file at path; on any error prints the
// loader's message on standard output and ends the process with status 1.
void loadMesh(Mesh& mesh, const char* path);

// Prints "Invalid object!\n" on standard output and ends the process with status 1.
[[noreturn]] void exitInvalidObject();
