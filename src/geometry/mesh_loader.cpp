// Object-file loader: nine header lines, vertices, triangles, then normals after the first N.
#include "geometry/mesh_loader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "double to float narrowing must round (and overflow to infinity) as IEEE 754");

// The longest line (or rest of a line) a line skip accepts before its line end.
constexpr std::size_t longestSkippedLine = 78;
// Fewest characters an entry can take: "1;1;1;;" for a vertex and
// "3;0;0;0;;" for a face (every number one digit, no whitespace).
constexpr std::int64_t shortestVertexEntry = 7;
constexpr std::int64_t shortestFaceEntry = 9;
// Longer input is refused as an invalid object once this much is read: it
// bounds the memory a file can claim, an endless device or a file that keeps
// growing included (the demo's own face is well under a megabyte).
constexpr std::size_t largestObjectFile = std::size_t{64} << 20;

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Digits with an optional fraction and exponent, no sign, correctly rounded to
// double. Beyond the range of double the C library gives the limit: zero for
// an underflow, infinity for an overflow (which then fails as a float).
double decimalToDouble(std::string_view digits) {
  const std::string copy(digits);
  return std::strtod(copy.c_str(), nullptr);
}

// The text with every carriage return that precedes a line feed removed, so
// CRLF files read like LF files (a lone CR stays and is whitespace).
std::string withoutCarriageReturns(std::string text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
  return text;
}

// A text input stream over the whole file: formatted reads that skip
// whitespace, single-character reads and line skips, with a failed state that
// once set makes every further read fail.
class ObjectReader {
 public:
  explicit ObjectReader(std::string_view text) : text_(text) {}

  bool failed() const { return failed_; }
  std::int64_t remaining() const { return static_cast<std::int64_t>(text_.size() - pos_); }

  // An optional sign and digits with base prefixes: 0x hexadecimal, a leading
  // 0 octal, else decimal. "0x" not followed by a hex digit reads as 0.
  std::int32_t readInteger() {
    if (!skipWhitespace()) return 0;
    std::size_t p = pos_;
    const bool negative = p < text_.size() && text_[p] == '-';
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) ++p;
    int base = 10;
    if (p < text_.size() && text_[p] == '0') {
      base = 8;
      if (p + 2 < text_.size() && (text_[p + 1] == 'x' || text_[p + 1] == 'X') &&
          digitValue(text_[p + 2]) < 16) {
        base = 16;
        p += 2;
      }
    }
    // Magnitudes are collected up to just past 2^31, enough to tell overflow.
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    std::uint64_t magnitude = 0;
    std::size_t digits = 0;
    while (p < text_.size() && digitValue(text_[p]) < base) {
      magnitude = magnitude * static_cast<std::uint64_t>(base) +
                  static_cast<std::uint64_t>(digitValue(text_[p]));
      if (magnitude > limit) magnitude = limit + 1;
      ++p;
      ++digits;
    }
    pos_ = p;
    if (digits == 0 || magnitude > (negative ? limit : limit - 1)) {
      fail();
      return 0;
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
  }

  // A decimal number (optional sign, digits, optional fraction, optional
  // exponent) read as double and stored as float; a value that is not finite
  // as a float fails the stream.
  float readFloat() {
    if (!skipWhitespace()) return 0.0f;
    const std::size_t start = pos_;
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) ++p;
    const std::size_t mantissaStart = p;
    std::size_t digits = 0;
    auto takeDigits = [&] {
      while (p < text_.size() && isDigit(text_[p])) {
        ++p;
        ++digits;
      }
    };
    takeDigits();
    if (p < text_.size() && text_[p] == '.') {
      ++p;
      takeDigits();
    }
    if (digits == 0) {
      fail();
      return 0.0f;
    }
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      std::size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '-' || text_[q] == '+')) ++q;
      if (q < text_.size() && isDigit(text_[q])) {
        while (q < text_.size() && isDigit(text_[q])) ++q;
        p = q;
      }
    }
    pos_ = p;
    double value = decimalToDouble(text_.substr(mantissaStart, p - mantissaStart));
    if (text_[start] == '-') value = -value;
    const float stored = static_cast<float>(value);
    if (!std::isfinite(stored)) {
      fail();
      return 0.0f;
    }
    return stored;
  }

  // One non-whitespace character.
  char readSeparator() {
    if (!skipWhitespace()) return 0;
    return text_[pos_++];
  }

  // One character, whitespace included; false at the end of input.
  bool get(char& c) {
    if (failed_ || pos_ >= text_.size()) {
      fail();
      return false;
    }
    c = text_[pos_++];
    return true;
  }

  // Skips up to and including the next line end. A line of more than 78
  // characters fails, as does a skip that finds no character at all; a last
  // line without its line end is taken whole.
  void skipLine() {
    if (failed_) return;
    std::size_t taken = 0;
    for (;;) {
      if (pos_ >= text_.size()) {
        if (taken == 0) fail();
        return;
      }
      if (text_[pos_] == '\n') {
        ++pos_;
        return;
      }
      if (taken == longestSkippedLine) {
        fail();
        return;
      }
      ++pos_;
      ++taken;
    }
  }

 private:
  // Skips whitespace before a formatted read; false (and failed) when no
  // character is left to read.
  bool skipWhitespace() {
    if (failed_) return false;
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) {
      fail();
      return false;
    }
    return true;
  }
  void fail() { failed_ = true; }

  std::string_view text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

void readTriple(ObjectReader& in, float& a, float& b, float& c) {
  a = in.readFloat();
  in.readSeparator();
  b = in.readFloat();
  in.readSeparator();
  c = in.readFloat();
  in.readSeparator();
  in.readSeparator();
}

// A count is refused, before anything is allocated for it, when it is
// negative or more entries than the rest of the file could hold.
bool countFits(std::int32_t count, const ObjectReader& in, std::int64_t shortestEntry) {
  return count >= 0 && static_cast<std::int64_t>(count) * shortestEntry <= in.remaining();
}

// Face normal and depth key from the model positions, in double, each
// rounded to float once.
void computeFaceNormalAndDepth(MeshFace& face, const std::vector<MeshVertex>& vertices) {
  const MeshVertex& p0 = vertices[static_cast<std::size_t>(face.vertexIndex[0])];
  const MeshVertex& p1 = vertices[static_cast<std::size_t>(face.vertexIndex[1])];
  const MeshVertex& p2 = vertices[static_cast<std::size_t>(face.vertexIndex[2])];
  const double x0 = p0.x, y0 = p0.y, z0 = p0.z;
  const double x1 = p1.x, y1 = p1.y, z1 = p1.z;
  const double x2 = p2.x, y2 = p2.y, z2 = p2.z;
  face.normalX = static_cast<float>((y2 - y1) * (z0 - z1) - (y0 - y1) * (z2 - z1));
  face.normalY = static_cast<float>((z2 - z1) * (x0 - x1) - (z0 - z1) * (x2 - x1));
  face.normalZ = static_cast<float>((y2 - y1) * (x0 - x1) - (y0 - y1) * (x2 - x1));
  face.depth = static_cast<float>((z0 + z1 + z2) / 3.0);
}

MeshLoadError parseText(Mesh& mesh, std::string_view text) {
  ObjectReader in(text);
  for (int line = 0; line < 9; ++line) in.skipLine();

  const std::int32_t vertexCount = in.readInteger();
  in.readSeparator();
  if (in.failed() || !countFits(vertexCount, in, shortestVertexEntry)) {
    return MeshLoadError::invalidObject;
  }
  std::vector<MeshVertex> vertices(static_cast<std::size_t>(vertexCount));
  for (MeshVertex& v : vertices) readTriple(in, v.x, v.y, v.z);
  in.skipLine();

  const std::int32_t faceCount = in.readInteger();
  char last = in.readSeparator();
  if (in.failed() || !countFits(faceCount, in, shortestFaceEntry)) {
    return MeshLoadError::invalidObject;
  }
  std::vector<MeshFace> faces(static_cast<std::size_t>(faceCount));
  for (MeshFace& face : faces) {
    const std::int32_t pointCount = in.readInteger();
    in.readSeparator();
    for (std::int32_t& index : face.vertexIndex) {
      index = in.readInteger();
      in.readSeparator();
    }
    last = in.readSeparator();
    if (in.failed()) return MeshLoadError::invalidObject;
    if (pointCount != 3) return MeshLoadError::onlyTriangles;
    for (std::int32_t index : face.vertexIndex) {
      if (index < 0 || index >= vertexCount) return MeshLoadError::invalidObject;
    }
  }

  // The normals follow two lines after the first capital N; the test is made
  // on the character read last, starting with the face list's last separator.
  while (last != 'N') {
    if (!in.get(last)) return MeshLoadError::invalidObject;
  }
  in.skipLine();
  in.skipLine();
  for (MeshVertex& v : vertices) readTriple(in, v.nx, v.ny, v.nz);
  if (in.failed()) return MeshLoadError::invalidObject;

  for (MeshFace& face : faces) computeFaceNormalAndDepth(face, vertices);
  mesh.vertexCount = vertexCount;
  mesh.faceCount = faceCount;
  mesh.viewVertices = vertices;
  mesh.modelVertices = std::move(vertices);
  mesh.faces = std::move(faces);
  return MeshLoadError::none;
}

void clearMesh(Mesh& mesh) {
  mesh.vertexCount = 0;
  mesh.faceCount = 0;
  mesh.modelVertices.clear();
  mesh.viewVertices.clear();
  mesh.faces.clear();
}

MeshLoadError parseWhole(Mesh& mesh, std::string text) {
  clearMesh(mesh);
  const MeshLoadError error = parseText(mesh, withoutCarriageReturns(std::move(text)));
  if (error != MeshLoadError::none) clearMesh(mesh);
  return error;
}
}  // namespace

MeshLoadError parseMesh(Mesh& mesh, std::istream& in) {
  clearMesh(mesh);
  if (!in) return MeshLoadError::unableToOpen;
  std::string text;
  char chunk[65536];
  for (;;) {
    const std::streamsize n = in.rdbuf()->sgetn(chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > largestObjectFile) return MeshLoadError::invalidObject;
  }
  return parseWhole(mesh, std::move(text));
}

MeshLoadError readMeshFile(Mesh& mesh, const char* path) {
  clearMesh(mesh);
  // A folder opens on some systems but cannot be read: both count as unable to open.
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return MeshLoadError::unableToOpen;
  std::string text;
  char chunk[65536];
  bool tooLong = false;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, file);
    text.append(chunk, n);
    if (text.size() > largestObjectFile) {
      tooLong = true;
      break;
    }
    if (n < sizeof chunk) break;
  }
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) return MeshLoadError::unableToOpen;
  if (tooLong) return MeshLoadError::invalidObject;
  return parseWhole(mesh, std::move(text));
}

std::string meshLoadMessage(MeshLoadError error, const char* path) {
  switch (error) {
    case MeshLoadError::none:
      return {};
    case MeshLoadError::unableToOpen:
      return std::string("Unable to open ") + path + "\n";
    case MeshLoadError::invalidObject:
      return "Invalid object!\n";
    case MeshLoadError::onlyTriangles:
      return "Only 3-point faces are allowed!\n\n";
  }
  return {};
}

void loadMesh(Mesh& mesh, const char* path) {
  const MeshLoadError error = readMeshFile(mesh, path);
  if (error == MeshLoadError::none) return;
  const std::string message = meshLoadMessage(error, path);
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::exit(1);
}

void exitInvalidObject() {
  std::fputs("Invalid object!\n", stdout);
  std::exit(1);
}
