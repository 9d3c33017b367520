// Writes meshes in the text object-file layout the demo's loader reads.
#include "object_file/object_file.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace {
constexpr std::size_t headerLines = 9;
constexpr std::size_t longestLine = 78;  // a skipped line holds at most 78 characters

// Six decimals, with -0.000000 written as 0.000000.
std::string fixed6(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", v);
  if (std::string_view(text) == "-0.000000") return "0.000000";
  return text;
}

void appendTriple(std::string& out, Vec3 v, bool last) {
  out += fixed6(v.x) + ";" + fixed6(v.y) + ";" + fixed6(v.z) + (last ? ";;\n" : ";,\n");
}

[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }
}  // namespace

std::vector<Vec3> areaWeightedVertexNormals(const ObjectMesh& mesh) {
  std::vector<Vec3> sums(mesh.positions.size());
  for (const auto& t : mesh.triangles) {
    const Vec3 a = mesh.corner(t[0]), b = mesh.corner(t[1]), c = mesh.corner(t[2]);
    const Vec3 n = cross(b - a, c - a);
    for (std::int32_t k : t) {
      Vec3& sum = sums[static_cast<std::size_t>(k)];
      sum = sum + n;
    }
  }
  for (Vec3& n : sums) n = normalized(n);
  return sums;
}

std::string formatObjectFile(const ObjectMesh& mesh, const std::vector<std::string>& comments,
                             const std::string& meshName) {
  if (comments.size() > headerLines - 1) refuse("too many header lines");
  if (mesh.positions.empty() || mesh.triangles.empty() ||
      mesh.normals.size() != mesh.positions.size())
    refuse("incomplete mesh " + meshName);

  std::string out;
  for (const std::string& line : comments) out += line + "\n";
  for (std::size_t k = comments.size(); k < headerLines - 1; ++k) out += "\n";
  out += "Mesh " + meshName + " {\n";
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    if (end - start > longestLine) refuse("header line too long in " + meshName);
  }

  const std::size_t vertexCount = mesh.positions.size();
  out += std::to_string(vertexCount) + ";\n";
  for (std::size_t i = 0; i < vertexCount; ++i)
    appendTriple(out, mesh.positions[i], i + 1 == vertexCount);

  // The loader skips the rest of the last vertex line, so the count starts a new one.
  out += std::to_string(mesh.triangles.size()) + ";\n";
  for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
    const Triangle& t = mesh.triangles[i];
    for (std::int32_t k : t)
      if (k < 0 || static_cast<std::size_t>(k) >= vertexCount) refuse("bad index in " + meshName);
    char entry[64];
    std::snprintf(entry, sizeof entry, "3;%d,%d,%d;%c\n", static_cast<int>(t[0]),
                  static_cast<int>(t[1]), static_cast<int>(t[2]),
                  i + 1 == mesh.triangles.size() ? ';' : ',');
    out += entry;
  }

  // The loader finds the normals by the first capital N after the faces: the
  // heading below must hold it, and it skips the heading's rest and the count line.
  out += "\n MeshNormals {\n";
  out += ' ';
  out += std::to_string(vertexCount);
  out += ";\n";
  for (std::size_t i = 0; i < vertexCount; ++i)
    appendTriple(out, mesh.normals[i], i + 1 == vertexCount);
  out += " }\n}\n";
  return out;
}
