// Small models of our own as OBJ text, to import in tests and to look at: a box truck, a
// duck-like blob and a torus.
#pragma once

#include <string>
#include <vector>

struct ModelShape {
  const char* name;  // also the file's stem
  std::string obj;   // Wavefront OBJ, y up
};

std::string boxTruckObj();
std::string duckObj();
std::string torusObj();

// The three, named truck, duck and torus.
std::vector<ModelShape> modelShapes();
