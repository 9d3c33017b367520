// Wavefront OBJ reader: positions, normals and faces; texture coordinates are only counted.
#include "obj_reader.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A coordinate: any decimal (or hexadecimal) floating-point text strtod takes
// whole, finite and within the float range the object file stores.
bool parseCoordinate(std::string_view word, double& value, std::string& reason) {
  const std::string text(word);
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size()) {
    reason = "not a number: " + text;
    return false;
  }
  if (std::isnan(value) || (std::isinf(value) && errno != ERANGE)) {
    reason = "not a finite number: " + text;
    return false;
  }
  if (std::isinf(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
    reason = "number out of range: " + text;
    return false;
  }
  return true;
}

bool parseVector(const std::vector<std::string_view>& words, const char* what, Vec3& v,
                 std::string& reason) {
  if (words.size() < 4) {
    reason = std::string(what) + " needs x, y and z";
    return false;
  }
  for (int k = 0; k < 3; ++k)
    if (!parseCoordinate(words[static_cast<std::size_t>(k) + 1], v[static_cast<std::size_t>(k)],
                         reason))
      return false;
  return true;
}

// Resolves a one-based (or, when negative, counted back from the last
// defined) index against the count defined so far; -1 for an empty field.
bool resolveIndex(std::string_view field, std::size_t defined, const char* what,
                  std::int32_t& index, std::string& reason) {
  if (field.empty()) {
    index = -1;
    return true;
  }
  std::int64_t value = 0;
  std::size_t i = 0;
  const bool negative = field[0] == '-';
  if (field[0] == '-' || field[0] == '+') i = 1;
  if (i == field.size()) {
    reason = "bad " + std::string(what) + " index: " + std::string(field);
    return false;
  }
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') {
      reason = "bad " + std::string(what) + " index: " + std::string(field);
      return false;
    }
    // Saturate well above any count a file can define, so no overflow.
    if (value < (std::int64_t{1} << 40)) value = value * 10 + (c - '0');
  }
  const std::int64_t count = static_cast<std::int64_t>(defined);
  const std::int64_t zeroBased = negative ? count - value : value - 1;
  if (value == 0 || zeroBased < 0 || zeroBased >= count) {
    reason = std::string(what) + " index " + std::string(field) + " out of range (" +
             std::to_string(defined) + " defined)";
    return false;
  }
  index = static_cast<std::int32_t>(zeroBased);
  return true;
}

bool parseFace(const std::vector<std::string_view>& words, const PolygonModel& model,
               std::size_t textureCount, Polygon& polygon, std::string& reason) {
  const std::size_t cornerCount = words.size() - 1;
  if (cornerCount < 3) {
    reason = "face has " + std::to_string(cornerCount) + " vertices; a face needs at least 3";
    return false;
  }
  polygon.corners.clear();
  for (std::size_t c = 1; c < words.size(); ++c) {
    const std::string_view word = words[c];
    std::string_view fields[3];
    std::size_t fieldCount = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= word.size(); ++i) {
      if (i == word.size() || word[i] == '/') {
        if (fieldCount == 3) {
          reason = "bad face corner: " + std::string(word);
          return false;
        }
        fields[fieldCount++] = word.substr(start, i - start);
        start = i + 1;
      }
    }
    if (fields[0].empty()) {
      reason = "bad face corner: " + std::string(word);
      return false;
    }
    Corner corner{};
    std::int32_t texture = -1;
    if (!resolveIndex(fields[0], model.positions.size(), "vertex", corner.position, reason) ||
        !resolveIndex(fields[1], textureCount, "texture coordinate", texture, reason) ||
        !resolveIndex(fields[2], model.normals.size(), "normal", corner.normal, reason))
      return false;
    polygon.corners.push_back(corner);
  }
  return true;
}

}  // namespace

bool readObjText(std::istream& in, PolygonModel& model, ImportError& error) {
  model = PolygonModel{};
  std::size_t textureCount = 0;
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    model.lastLine = number;
    std::string_view text(line);
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) text = text.substr(0, hash);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const std::vector<std::string_view> words = splitWords(text);
    if (words.empty()) continue;
    std::string reason;
    bool ok = true;
    if (words[0] == "v" || words[0] == "vn") {
      std::vector<Vec3>& list = words[0] == "v" ? model.positions : model.normals;
      Vec3 v{};
      ok = parseVector(words, words[0] == "v" ? "vertex" : "normal", v, reason);
      if (ok && list.size() >= static_cast<std::size_t>(INT32_MAX)) {
        reason = "too many entries";
        ok = false;
      }
      if (ok) list.push_back(v);
    } else if (words[0] == "vt") {
      ++textureCount;
    } else if (words[0] == "f") {
      Polygon polygon;
      polygon.line = number;
      ok = parseFace(words, model, textureCount, polygon, reason);
      if (ok) model.polygons.push_back(std::move(polygon));
    }
    if (!ok) {
      error = ImportError{number, reason};
      return false;
    }
  }
  if (in.bad()) {
    error = ImportError{number, "read error"};
    return false;
  }
  return true;
}

bool readObjFile(const std::string& path, PolygonModel& model, ImportError& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = ImportError{0, std::string("cannot open: ") + std::strerror(errno)};
    return false;
  }
  return readObjText(in, model, error);
}
