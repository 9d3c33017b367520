// Fuzz target: the importer's OBJ reader on any bytes, read whole and again in pieces of sizes
// the input picks (the two must agree), then the rest of the import on what it read.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "imported_model_checks.h"
#include "obj_reader.h"

namespace {

bool sameModel(const PolygonModel& a, const PolygonModel& b) {
  const auto sameVectors = [](const std::vector<Vec3>& x, const std::vector<Vec3>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (x[i].x != y[i].x || x[i].y != y[i].y || x[i].z != y[i].z) return false;
    return true;
  };
  if (a.corners.size() != b.corners.size() || a.polygons.size() != b.polygons.size()) return false;
  for (std::size_t i = 0; i < a.corners.size(); ++i)
    if (a.corners[i].position != b.corners[i].position ||
        a.corners[i].normal != b.corners[i].normal)
      return false;
  for (std::size_t i = 0; i < a.polygons.size(); ++i)
    if (a.polygons[i].firstCorner != b.polygons[i].firstCorner ||
        a.polygons[i].cornerCount != b.polygons[i].cornerCount)
      return false;
  return sameVectors(a.positions, b.positions) && sameVectors(a.normals, b.normals) &&
         a.lastLine == b.lastLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PolygonModel whole;
  ImportError wholeError;
  const bool wholeRead = readObjText(text, whole, wholeError);

  // Pieces of 1 to 16 bytes, their sizes taken from the text itself, so a
  // word, a line end or a comment falls across a piece's edge.
  PolygonModel pieces;
  ObjReader reader(pieces);
  bool piecesRead = true;
  for (std::size_t at = 0; at < size && piecesRead;) {
    const std::size_t length = std::min<std::size_t>(size - at, 1 + data[at] % 16);
    piecesRead = reader.feed(text.substr(at, length));
    at += length;
  }
  piecesRead = piecesRead && reader.finish();
  require(piecesRead == wholeRead);
  if (!wholeRead) {
    require(reader.error().line == wholeError.line && reader.error().reason == wholeError.reason);
    require(wholeError.line >= 1 && !wholeError.reason.empty());
    require(wholeError.reason.find('\n') == std::string::npos);
    return 0;
  }
  require(sameModel(whole, pieces));
  checkImport(whole, 1 + static_cast<std::int64_t>(size % 64));
  return 0;
}
