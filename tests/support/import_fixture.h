// quorvane-import run in a temporary folder, its output read back through the demo's loader,
// and the checks that a mesh is placed as the importer places it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/mesh_loader.h"
#include "support/run_program.h"

RunResult runImport(const TemporaryFolder& folder, std::vector<std::string> args);

std::vector<std::string> folderEntries(const TemporaryFolder& folder);

// Writes the model as fileName, imports it (with the options given) and reads
// the result back through the demo's loader; the import must succeed silently.
Mesh importAndLoad(const std::string& model, std::vector<std::string> options = {},
                   const std::string& fileName = "model.obj");

// The same for a model file that is already somewhere.
Mesh importFileAndLoad(const std::filesystem::path& model);

struct Box {
  double low[3], high[3];
};
Box boundingBox(const Mesh& mesh);
double largestRadiusInXZ(const Mesh& mesh);

// (p1 - p0) x (p2 - p0): twice the area, towards the side the corners run counter-clockwise around.
void areaNormal(const Mesh& mesh, const MeshFace& face, double n[3]);

// Centred, within the placed radius (at it, and lying at y <= 0, when flat),
// and on screen at the default camera at every turn about y.
void expectPlacedForTheDefaultCamera(const Mesh& mesh, bool flat);

// Every face and every vertex normal of an open surface turned towards the camera (-y).
void expectFacingTheCamera(const Mesh& mesh);
