// Object-file loader: parses a text object file into a Mesh.
#pragma once

#include <istream>
#include <string>

#include "state/mesh.h"

enum class MeshLoadError { none, unableToOpen, invalidObject, onlyTriangles };

// Parses object-file text into the mesh without ending the process; on an
// error the mesh is left empty. The whole input is read first; more than
// 64 MiB of it is an invalid object.
MeshLoadError parseMesh(Mesh& mesh, std::istream& in);
// Opens the file at path (as text) and parses it; a file that is not a regular
// file (a folder, a FIFO, a device) is unable to open.
MeshLoadError readMeshFile(Mesh& mesh, const char* path);
// The message loadMesh prints for an error ("Unable to open " + path + "\n", ...).
std::string meshLoadMessage(MeshLoadError error, const char* path);

// Fills the mesh from the object file at path; on any error prints the
// loader's message on standard output and ends the process with status 1.
void loadMesh(Mesh& mesh, const char* path);

// Prints "Invalid object!\n" on standard output and ends the process with status 1.
[[noreturn]] void exitInvalidObject();
