// quorvane-import run for the tests, and the checks of where it puts a mesh.
#include "support/import_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
// Where the demo's default camera shows a point: (0, -2, -2.5), roll 0.1, pitch 0.65, yaw 0.
bool onScreenAtDefaultCamera(double x, double y, double z) {
  // The model's origin, for example, lies at depth 3.2 and lands near (161.5, 111.8), close to the
  // middle of the screen.
  const double sa = std::sin(0.1), ca = std::cos(0.1), sb = std::sin(0.65), cb = std::cos(0.65);
  // Subtracting the camera position (0, -2, -2.5) turns into these additions.
  const double dx = x, dy = y + 2.0, dz = z + 2.5;
  const double cx = ca * dx + sa * cb * dy - sa * sb * dz;
  const double cy = -sa * dx + ca * cb * dy - ca * sb * dz;
  const double cz = sb * dy + cb * dz;
  const double sx = cx / cz * 600.0 + 160.0, sy = cy / cz * 480.0 + 100.0;
  // The depth test is needed because a point behind the camera can also divide to coordinates
  // inside the screen. The limits leave a margin of one pixel inside 320 by 200.
  return cz > 0.0 && sx >= 1.0 && sx <= 319.0 && sy >= 1.0 && sy <= 199.0;
}
}  // namespace

// The arguments are taken by value, so putting the program's path in front leaves the caller's
// list alone. File names in them are relative to the folder, which is the working directory.
RunResult runImport(const TemporaryFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), QUORVANE_IMPORT_EXE);
  return runProgram(args, folder.path().string());
}

std::vector<std::string> folderEntries(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, so the names are sorted to make them comparable.
  std::sort(names.begin(), names.end());
  return names;
}

Mesh importAndLoad(const std::string& model, std::vector<std::string> options,
                   const std::string& fileName) {
  TemporaryFolder folder;
  folder.write(fileName, model);
  options.push_back(fileName);
  options.push_back("face.x");
  const RunResult run = runImport(folder, options);
  // ASSERT macros need a function returning void, so these checks record a failure and the load is
  // still tried.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  Mesh mesh;
  const std::string path = (folder.path() / "face.x").string();
  EXPECT_EQ(readMeshFile(mesh, path.c_str()), MeshLoadError::none) << readWholeFile(path);
  return mesh;
}

// The model keeps its own file name, and with it its extension, in the temporary folder.
Mesh importFileAndLoad(const std::filesystem::path& model) {
  return importAndLoad(readWholeFile(model), {}, model.filename().string());
}

Box boundingBox(const Mesh& mesh) {
  // The box starts inside out so that the first vertex replaces both limits; a mesh without
  // vertices returns it that way.
  Box box{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  for (const MeshVertex& v : mesh.modelVertices) {
    const double p[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
      box.low[k] = std::min(box.low[k], p[k]);
      box.high[k] = std::max(box.high[k], p[k]);
    }
  }
  return box;
}

// This is the distance from the y axis, which a turn about y leaves unchanged.
double largestRadiusInXZ(const Mesh& mesh) {
  double radius = 0.0;
  for (const MeshVertex& v : mesh.modelVertices)
    radius = std::max(radius, std::sqrt(double(v.x) * v.x + double(v.z) * v.z));
  return radius;
}

// Corner order sets the sign: edges (1,0,0) and (0,0,1) give (0,-1,0), and swapping the two gives
// (0,1,0).
void areaNormal(const Mesh& mesh, const MeshFace& face, double n[3]) {
  const MeshVertex& a = mesh.modelVertices[face.vertexIndex[0]];
  const MeshVertex& b = mesh.modelVertices[face.vertexIndex[1]];
  const MeshVertex& c = mesh.modelVertices[face.vertexIndex[2]];
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double f[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
  n[0] = e[1] * f[2] - e[2] * f[1];
  n[1] = e[2] * f[0] - e[0] * f[2];
  n[2] = e[0] * f[1] - e[1] * f[0];
}

void expectPlacedForTheDefaultCamera(const Mesh& mesh, bool flat) {
  const Box box = boundingBox(mesh);
  // Low and high cancel out when the box is centred on the origin.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(box.low[k] + box.high[k], 0.0, 2e-6) << "axis " << k;
  const double radius = largestRadiusInXZ(mesh);
  EXPECT_LE(radius, 0.6 + 1e-6);
  if (flat) {
    EXPECT_NEAR(radius, 0.6, 1e-5);
    // Together with the centring check, a highest y of 0 puts the whole flat mesh in the plane y =
    // 0.
    EXPECT_NEAR(box.high[1], 0.0, 1e-6);
  } else {
    EXPECT_GT(radius, 0.3);
  }
  for (const MeshVertex& v : mesh.modelVertices)
    for (int step = 0; step < 36; ++step) {
      // Steps of 10 degrees, 36 of them, make one full turn.
      const double angle = step * (3.14159265358979 / 18.0);
      const double x = v.x * std::cos(angle) + v.z * std::sin(angle);
      const double z = -v.x * std::sin(angle) + v.z * std::cos(angle);
      ASSERT_TRUE(onScreenAtDefaultCamera(x, v.y, z))
          << "vertex " << v.x << " " << v.y << " " << v.z;
    }
}

void expectFacingTheCamera(const Mesh& mesh) {
  for (const MeshFace& face : mesh.faces) {
    double n[3];
    areaNormal(mesh, face, n);
    // The strict test also fails a face without area, whose normal is zero.
    EXPECT_LT(n[1], 0.0) << "a face turned away from -y";
  }
  // For a unit normal, a y below -0.5 means less than 60 degrees away from -y.
  for (const MeshVertex& v : mesh.modelVertices) EXPECT_LT(v.ny, -0.5f);
}
