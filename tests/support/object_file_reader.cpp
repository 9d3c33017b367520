// Reads object files by the loader's rules, for checking the shipped ones.
#include "support/object_file_reader.h"

#include <fstream>

namespace {
// Parses an object file strictly in order from one stream, mixing formatted reads with whole-line
// skips. Each step starts where the last one stopped, so the steps can't be reordered. The first
// failure ends the read with a reason, and contents may then be partly filled.
constexpr std::size_t longestLine = 78;

bool skipLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) return false;
  // A line of 78 characters passes and one of 79 fails.
  return line.size() <= longestLine;
}

// Three numbers and four separators: x;y;z;, or x;y;z;;
bool readTriple(std::istream& in, RefVec& v) {
  // The last separator read is the entry's end mark, a comma or a second semicolon.
  char separator;
  in >> v.x >> separator >> v.y >> separator >> v.z >> separator >> separator;
  return static_cast<bool>(in);
}
}  // namespace

bool readObjectFile(const std::string& path, ObjectFileContents& contents, std::string& why) {
  std::ifstream in(path);
  if (!in) return why = "cannot open " + path, false;
  for (int k = 0; k < 9; ++k)
    if (!skipLine(in))
      return why = "header line " + std::to_string(k + 1) + " missing or long", false;

  char separator;
  int vertexCount = -1;
  in >> vertexCount >> separator;
  if (!in || vertexCount < 0) return why = "no vertex count", false;
  contents.positions.resize(vertexCount);
  for (RefVec& p : contents.positions)
    if (!readTriple(in, p)) return why = "bad vertex", false;
  // The formatted reads stop just after the last end mark, so this consumes what is left of that
  // line.
  if (!skipLine(in)) return why = "rest of the last vertex line is long", false;

  int faceCount = -1;
  in >> faceCount >> separator;
  if (!in || faceCount < 0) return why = "no face count", false;
  contents.faces.resize(faceCount);
  for (auto& f : contents.faces) {
    int points = 0;
    in >> points >> separator >> f[0] >> separator >> f[1] >> separator >> f[2] >> separator >>
        separator;
    if (!in) return why = "bad face", false;
    if (points != 3) return why = "face with " + std::to_string(points) + " points", false;
    // Indices count from zero: with 4 vertices, 3 is the highest allowed.
    for (int index : f)
      if (index < 0 || index >= vertexCount) return why = "index out of range", false;
  }

  // Starting from the last separator read gives the loop a defined character even when there are
  // no faces.
  char c = separator;
  while (c != 'N')
    if (!in.get(c)) return why = "no capital N after the faces", false;
  // The first skip drops the rest of the heading and the second its count line; the number of
  // normals comes from vertexCount.
  if (!skipLine(in) || !skipLine(in)) return why = "normals heading long or missing", false;
  contents.normals.resize(vertexCount);
  for (RefVec& n : contents.normals)
    if (!readTriple(in, n)) return why = "bad normal", false;
  return true;
}
