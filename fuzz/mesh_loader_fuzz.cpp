// Fuzz target: the object-file loader on any bytes; a loaded mesh must be whole and in range,
// and a refusal must say on which line of the input and why, in one line of printable text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "geometry/mesh_loader.h"

namespace {
// abort ends the process in every build type, whereas assert vanishes under NDEBUG, and the fuzzer
// records it as a crash.
void require(bool condition) {
  if (!condition) std::abort();
}

bool finitePositionAndNormal(const MeshVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.nx) &&
         std::isfinite(v.ny) && std::isfinite(v.nz);
}

// The signs come first, since a negative count would turn into a huge size in the casts. A mesh
// without vertices can have no faces, as no index passes.
void checkLoaded(const Mesh& mesh) {
  require(mesh.vertexCount >= 0 && mesh.faceCount >= 0);
  require(mesh.modelVertices.size() == static_cast<std::size_t>(mesh.vertexCount));
  require(mesh.viewVertices.size() == mesh.modelVertices.size());
  require(mesh.faces.size() == static_cast<std::size_t>(mesh.faceCount));
  for (const MeshVertex& v : mesh.modelVertices) require(finitePositionAndNormal(v));
  for (const MeshFace& face : mesh.faces) {
    for (std::int32_t index : face.vertexIndex) require(index >= 0 && index < mesh.vertexCount);
  }
}

// A refused mesh must be completely empty, with no partly read data left.
void checkRefused(const Mesh& mesh, MeshLoadError error, const FileProblem& problem,
                  std::size_t size) {
  require(mesh.vertexCount == 0 && mesh.faceCount == 0);
  require(mesh.modelVertices.empty() && mesh.viewVertices.empty() && mesh.faces.empty());
  require(error == MeshLoadError::invalidObject || error == MeshLoadError::onlyTriangles);
  require(!meshLoadMessage(error, "data/quorvane.x").empty());
  require(!problem.reason.empty() && problem.line >= 0);
  // Input of size bytes has at most size line breaks and so size + 1 lines; empty input allows
  // only 0 and 1.
  require(static_cast<std::size_t>(problem.line) <= size + 1);
  // The range also excludes line breaks, which keeps the reason on one line.
  for (char c : problem.reason) require(c >= ' ' && c <= '~');
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit size keeps zero bytes in the input instead of ending the text there.
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  Mesh mesh;
  FileProblem problem;
  const MeshLoadError error = parseMesh(mesh, in, &problem);
  if (error == MeshLoadError::none) {
    checkLoaded(mesh);
  } else {
    checkRefused(mesh, error, problem, size);
  }
  return 0;
}
