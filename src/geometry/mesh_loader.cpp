// Object-file loader (to be written).
#include "geometry/mesh_loader.h"

void loadMesh(Mesh& mesh, const char* path) {
  (void)mesh;
  (void)path;
}

#include <cstdio>
#include <cstdlib>

void exitInvalidObject() {
  std::fputs("Invalid object!\n", stdout);
  std::exit(1);
}
