// quorvane-make-models OUTDIR: writes the test models (truck.obj, duck.obj, torus.obj) into OUTDIR.
#include <cstdio>
#include <fstream>
#include <string>

#include "model_shapes.h"

// Writes each model to its own file in the given directory and stops at the first failure, leaving
// earlier files in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-make-models OUTDIR\n");
    return 2;
  }
  for (const ModelShape& shape : modelShapes()) {
    const std::string path = std::string(argv[1]) + "/" + shape.name + ".obj";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << shape.obj;
    // Closing flushes the buffer, so the test below also sees a late write error.
    out.close();
    if (!out) {
      std::fprintf(stderr, "quorvane-make-models: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
