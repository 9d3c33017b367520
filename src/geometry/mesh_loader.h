// Object-file loader: parses a text object file into a Mesh.
#pragma once

#include <istream>
#include <string>

#include "base/file_problem.h"
#include "state/mesh.h"

enum class MeshLoadError { none, unableToOpen, invalidObject, onlyTriangles };

// Parses object-file text into the mesh without ending the process; on an
// error the mesh is left empty and, when problem is given, it says on which line
// and why (faces and vertices counted from 0, as the faces' indices count them).
// The whole input is read first; more than 64 MiB of it is an invalid object.
MeshLoadError parseMesh(Mesh& mesh, std::istream& in, FileProblem* problem = nullptr);
// Opens the file at path (as text) and parses it; a file that is not a regular
// file (a folder, a FIFO, a device) is unable to open.
MeshLoadError readMeshFile(Mesh& mesh, const char* path, FileProblem* problem = nullptr);
// The message loadMesh prints for an error ("Unable to open " + path + "\n", ...).
std::string meshLoadMessage(MeshLoadError error, const char* path);

// Fills the mesh from the object file at path; on any error prints the
// loader's message on standard output, then the file's problem on standard
// error, and ends the process with status 1.
void loadMesh(Mesh& mesh, const char* path);

// Prints "Invalid object!\n" on standard output, then the problem of the file at
// path on standard error, and ends the process with status 1.
[[noreturn]] void exitInvalidObject(const char* path, const FileProblem& problem);
