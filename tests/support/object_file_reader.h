// A small reader of object files that follows the demo loader's reading rules.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "support/reference_projection.h"

struct ObjectFileContents {
  std::vector<RefVec> positions;
  std::vector<RefVec> normals;
  std::vector<std::array<int, 3>> faces;
};

// Reads the file as the loader does: nine header lines of at most 78
// characters, the vertex count and list, the rest of that line skipped, the
// face count and list (3-point faces only), everything up to the first
// capital N, that line's rest and one more line skipped, then one normal per
// vertex. Returns false with a reason when any step fails or an index is out
// of range.
bool readObjectFile(const std::string& path, ObjectFileContents& contents, std::string& why);
