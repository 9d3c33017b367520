// Object-file loader (placeholder until the parser is written).
#include "geometry/mesh_loader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

MeshLoadError parseMesh(Mesh& mesh, std::istream& in) {
  (void)in;
  mesh = Mesh{};
  return MeshLoadError::invalidObject;
}

MeshLoadError readMeshFile(Mesh& mesh, const char* path) {
  std::ifstream in(path);
  if (!in) return MeshLoadError::unableToOpen;
  return parseMesh(mesh, in);
}

std::string meshLoadMessage(MeshLoadError error, const char* path) {
  switch (error) {
    case MeshLoadError::none: return {};
    case MeshLoadError::unableToOpen: return std::string("Unable to open ") + path + "\n";
    case MeshLoadError::invalidObject: return "Invalid object!\n";
    case MeshLoadError::onlyTriangles: return "Only 3-point faces are allowed!\n\n";
  }
  return {};
}

void loadMesh(Mesh& mesh, const char* path) {
  (void)mesh;
  (void)path;
}

void exitInvalidObject() {
  std::fputs("Invalid object!\n", stdout);
  std::exit(1);
}
