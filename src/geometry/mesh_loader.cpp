// Object-file loader: nine header lines, vertices, triangles, then normals after the first N.
#include "geometry/mesh_loader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "base/file_problem.h"
#include "base/number_scanner.h"
#include "base/regular_file.h"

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

// Why a read failed: the text ran out, a line to skip was too long, or what stood
// where a number was read is not one the read takes.
enum class ReadFailure { endOfText, longLine, badNumber };

// A text input stream over the whole file: formatted reads that skip
// whitespace, single-character reads and line skips, with a failed state that
// once set makes every further read fail. The first failure is kept, with where
// it happened, for the message.
class ObjectReader {
 public:
  explicit ObjectReader(std::string_view text) : text_(text) {}

  bool failed() const { return failed_; }
  ReadFailure failure() const { return failure_; }
  // Where the failure happened: the formatted read's first character, or the place
  // in the line being skipped.
  std::size_t failedAt() const { return failedAt_; }
  // Where the last formatted read started, after its whitespace.
  std::size_t lastItem() const { return itemStart_; }
  std::int64_t remaining() const { return static_cast<std::int64_t>(text_.size() - pos_); }

  // An optional sign and digits with base prefixes: 0x hexadecimal, a leading
  // 0 octal, else decimal. "0x" not followed by a hex digit reads as 0.
  std::int32_t readInteger() {
    if (!skipWhitespace()) return 0;
    const NumberScan<std::int32_t> number = scanInteger(at(), end(), IntegerBases::prefixed);
    return taken(number.end, number.error == std::errc{}) ? number.value : 0;
  }

  // A decimal number (optional sign, digits, optional fraction, optional
  // exponent) read as double and stored as float; a value that is not finite
  // as a float fails the stream. Beyond the range of double the conversion
  // gives the limit: zero for an underflow, infinity for an overflow.
  float readFloat() {
    if (!skipWhitespace()) return 0.0f;
    const NumberScan<double> number = scanDouble(at(), end());
    const float stored = static_cast<float>(number.value);
    const bool read = number.error != std::errc::invalid_argument && std::isfinite(stored);
    return taken(number.end, read) ? stored : 0.0f;
  }

  // One non-whitespace character.
  char readSeparator() {
    if (!skipWhitespace()) return 0;
    return text_[pos_++];
  }

  // One character, whitespace included; false at the end of input.
  bool get(char& c) {
    if (pos_ >= text_.size()) {
      fail(ReadFailure::endOfText);
      return false;
    }
    c = text_[pos_++];
    return true;
  }

  // Skips up to and including the next line end. A line of more than 78
  // characters fails, as does a skip that finds no character at all; a last
  // line without its line end is taken whole.
  void skipLine() {
    std::size_t taken = 0;
    for (;;) {
      if (pos_ >= text_.size()) {
        if (taken == 0) fail(ReadFailure::endOfText);
        return;
      }
      if (text_[pos_] == '\n') {
        ++pos_;
        return;
      }
      if (taken == longestSkippedLine) {
        fail(ReadFailure::longLine);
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
    while (pos_ < text_.size() && isTextSpace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    itemStart_ = pos_;
    if (pos_ >= text_.size()) {
      fail(ReadFailure::endOfText);
      return false;
    }
    return true;
  }
  const char* at() const { return text_.data() + pos_; }
  const char* end() const { return text_.data() + text_.size(); }

  // Moves to the end of a scanned number; returns read, and fails when it is false.
  bool taken(const char* numberEnd, bool read) {
    pos_ = static_cast<std::size_t>(numberEnd - text_.data());
    if (!read) fail();
    return read;
  }

  // Failing moves to the end of the input, where every further read fails
  // too: no read needs to test the failed state first. A number read that
  // fails has found something other than a number it takes.
  void fail(ReadFailure why = ReadFailure::badNumber) {
    if (!failed_) {
      failure_ = why;
      failedAt_ = why == ReadFailure::badNumber ? itemStart_ : pos_;
    }
    failed_ = true;
    pos_ = text_.size();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t itemStart_ = 0;
  bool failed_ = false;
  ReadFailure failure_ = ReadFailure::endOfText;
  std::size_t failedAt_ = 0;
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

// Says where and why the text was refused, when the caller asks (the reason is
// made only then).
class Refusal {
 public:
  Refusal(std::string_view text, const ObjectReader& in, FileProblem* problem)
      : text_(text), in_(in), problem_(problem) {}

  // The error, with the reason reason() gives for the text at offset.
  template <typename Reason>
  MeshLoadError at(std::size_t offset, MeshLoadError error, Reason reason) const {
    if (problem_ != nullptr) {
      problem_->line = lineAt(text_, offset);
      problem_->reason = reason();
    }
    return error;
  }

  // The reader's failure while it read what (integers, or floats). A number cut
  // off by the end of the text is the end of the text.
  MeshLoadError readFailed(const std::string& what, bool integers) const {
    if (problem_ == nullptr) return MeshLoadError::invalidObject;
    const bool cutOff = text_.find_first_of(" \t\n\v\f\r,;", in_.failedAt()) == text_.npos;
    switch (in_.failure()) {
      case ReadFailure::endOfText:
        return atEnd([&] { return "the file ends at " + what; });
      case ReadFailure::longLine:
        return at(in_.failedAt(), MeshLoadError::invalidObject,
                  [&] { return what + ": the line is longer than 78 characters"; });
      case ReadFailure::badNumber:
        if (cutOff) return atEnd([&] { return "the file ends at " + what; });
        break;
    }
    return at(in_.failedAt(), MeshLoadError::invalidObject, [&] {
      return what + ": " + quotedToken(text_, in_.failedAt()) +
             (integers ? " is not a 32-bit whole number" : " is not a number a float can hold");
    });
  }

  // Refused at the end of the text: its last line, or none for an empty one.
  template <typename Reason>
  MeshLoadError atEnd(Reason reason) const {
    if (text_.empty()) {
      if (problem_ != nullptr) *problem_ = FileProblem{0, "the file is empty"};
      return MeshLoadError::invalidObject;
    }
    return at(text_.size() - 1, MeshLoadError::invalidObject, reason);
  }

  // A count that is negative or more than the rest of the text can hold.
  MeshLoadError badCount(std::size_t offset, const char* what, std::int32_t count) const {
    return at(offset, MeshLoadError::invalidObject, [&] {
      return std::string("the ") + what + " count " + std::to_string(count) +
             (count < 0 ? " is negative" : " is more than the rest of the file can hold");
    });
  }

 private:
  std::string_view text_;
  const ObjectReader& in_;
  FileProblem* problem_;
};

MeshLoadError parseText(Mesh& mesh, std::string_view text, FileProblem* problem) {
  ObjectReader in(text);
  const Refusal refuse(text, in, problem);
  for (int line = 0; line < 9; ++line) in.skipLine();
  if (in.failed()) {
    if (in.failure() == ReadFailure::longLine) {
      return refuse.at(in.failedAt(), MeshLoadError::invalidObject,
                       [] { return "a header line is longer than 78 characters"; });
    }
    return refuse.atEnd([] { return "the file ends in the 9 header lines"; });
  }

  const std::int32_t vertexCount = in.readInteger();
  const std::size_t vertexCountAt = in.lastItem();
  in.readSeparator();
  if (in.failed()) return refuse.readFailed("the vertex count", true);
  if (!countFits(vertexCount, in, shortestVertexEntry)) {
    return refuse.badCount(vertexCountAt, "vertex", vertexCount);
  }
  std::vector<MeshVertex> vertices(static_cast<std::size_t>(vertexCount));
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    readTriple(in, vertices[i].x, vertices[i].y, vertices[i].z);
    if (in.failed()) return refuse.readFailed("vertex " + std::to_string(i), false);
  }
  in.skipLine();
  if (in.failed()) return refuse.readFailed("the rest of the last vertex line", false);

  const std::int32_t faceCount = in.readInteger();
  const std::size_t faceCountAt = in.lastItem();
  char last = in.readSeparator();
  if (in.failed()) return refuse.readFailed("the face count", true);
  if (!countFits(faceCount, in, shortestFaceEntry)) {
    return refuse.badCount(faceCountAt, "face", faceCount);
  }
  std::vector<MeshFace> faces(static_cast<std::size_t>(faceCount));
  for (std::size_t i = 0; i < faces.size(); ++i) {
    MeshFace& face = faces[i];
    const std::int32_t pointCount = in.readInteger();
    const std::size_t faceAt = in.lastItem();
    in.readSeparator();
    for (std::int32_t& index : face.vertexIndex) {
      index = in.readInteger();
      in.readSeparator();
    }
    last = in.readSeparator();
    if (in.failed()) return refuse.readFailed("face " + std::to_string(i), true);
    if (pointCount != 3) {
      return refuse.at(faceAt, MeshLoadError::onlyTriangles, [&] {
        return "face " + std::to_string(i) + " has " + std::to_string(pointCount) +
               " points; only triangles are allowed";
      });
    }
    for (std::int32_t index : face.vertexIndex) {
      if (index < 0 || index >= vertexCount) {
        return refuse.at(faceAt, MeshLoadError::invalidObject, [&] {
          return "face " + std::to_string(i) + " names vertex " + std::to_string(index) +
                 "; the mesh has " + std::to_string(vertexCount);
        });
      }
    }
  }

  // The normals follow two lines after the first capital N; the test is made
  // on the character read last, starting with the face list's last separator.
  while (last != 'N') {
    if (!in.get(last)) {
      return refuse.atEnd(
          [] { return "no capital N after the face list: the normals follow the first one"; });
    }
  }
  in.skipLine();
  in.skipLine();
  if (in.failed()) return refuse.readFailed("the two lines from the N to the normals", false);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    readTriple(in, vertices[i].nx, vertices[i].ny, vertices[i].nz);
    if (in.failed()) return refuse.readFailed("the normal of vertex " + std::to_string(i), false);
  }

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

// The whole input in one block of memory, read in as few pieces as the source
// allows: the block starts at the size expected and doubles when that was short.
class WholeInput {
 public:
  // Reads with read(into, count), which gives the count of bytes it read,
  // until it gives 0 (or, with stopOnShortRead, less than it was asked for) or
  // more than largestObjectFile bytes are held.
  template <typename Read>
  void readAll(Read read, std::size_t expectedSize, bool stopOnShortRead) {
    // One byte more than expected, so a source of exactly that size ends in a
    // short read instead of a full one that grows the block.
    reserve(std::min(expectedSize, largestObjectFile) + 1);
    for (;;) {
      if (size_ == capacity_) reserve(std::min(2 * capacity_, largestObjectFile + 1));
      const std::size_t asked = capacity_ - size_;
      const std::size_t n = read(block_.get() + size_, asked);
      size_ += n;
      if (tooLong() || n == 0 || (stopOnShortRead && n < asked)) return;
    }
  }

  bool tooLong() const { return size_ > largestObjectFile; }
  char* data() { return block_.get(); }
  std::size_t size() const { return size_; }
  void shrinkTo(std::size_t size) { size_ = size; }

 private:
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // Left uninitialised: only the bytes read are ever looked at.
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ != 0) std::memcpy(grown.get(), block_.get(), size_);
    block_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Removes every carriage return that precedes a line feed, so CRLF files read
// like LF files (a lone CR stays and is whitespace).
void removeCarriageReturns(WholeInput& input) {
  char* const data = input.data();
  const std::size_t size = input.size();
  // Most files hold no carriage return at all: the library's fast search finds
  // none and the text is left alone.
  const void* const found = std::memchr(data, '\r', size);
  if (found == nullptr) return;
  std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(found) - data);
  for (std::size_t i = kept; i < size; ++i) {
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
    data[kept++] = data[i];
  }
  input.shrinkTo(kept);
}

MeshLoadError parseWhole(Mesh& mesh, WholeInput& input, FileProblem* problem) {
  clearMesh(mesh);
  if (input.tooLong()) {
    if (problem != nullptr) *problem = FileProblem{0, "the file holds more than 64 MiB"};
    return MeshLoadError::invalidObject;
  }
  removeCarriageReturns(input);
  const MeshLoadError error =
      parseText(mesh, std::string_view(input.data(), input.size()), problem);
  if (error != MeshLoadError::none) clearMesh(mesh);
  return error;
}

MeshLoadError unableToOpen(FileProblem* problem, int error) {
  if (problem != nullptr) *problem = unreadableFile(error);
  return MeshLoadError::unableToOpen;
}

// What a stream is read in when its size is not known beforehand.
constexpr std::size_t firstReadOfAStream = 65536;
}  // namespace

MeshLoadError parseMesh(Mesh& mesh, std::istream& in, FileProblem* problem) {
  clearMesh(mesh);
  if (!in) return unableToOpen(problem, 0);
  WholeInput input;
  input.readAll(
      [&](char* into, std::size_t count) {
        const std::streamsize n = in.rdbuf()->sgetn(into, static_cast<std::streamsize>(count));
        return n > 0 ? static_cast<std::size_t>(n) : std::size_t{0};
      },
      firstReadOfAStream, false);
  return parseWhole(mesh, input, problem);
}

MeshLoadError readMeshFile(Mesh& mesh, const char* path, FileProblem* problem) {
  clearMesh(mesh);
  // Anything but a regular file (a folder, a FIFO, a device) counts as unable to open.
  int error = 0;
  std::FILE* file = openRegularFileStream(path, error);
  if (file == nullptr) return unableToOpen(problem, error);
  // The size of a plain file is only a hint: whatever the file holds when read is used.
  std::error_code sizeUnknown;
  const std::uintmax_t size = std::filesystem::file_size(path, sizeUnknown);
  const std::size_t expected =
      sizeUnknown || size > largestObjectFile ? firstReadOfAStream : static_cast<std::size_t>(size);
  WholeInput input;
  input.readAll([&](char* into, std::size_t count) { return std::fread(into, 1, count, file); },
                expected, true);
  const bool readFailed = std::ferror(file) != 0;
  const int readError = errno;  // why the read failed, when it did
  std::fclose(file);
  if (readFailed) return unableToOpen(problem, readError);
  return parseWhole(mesh, input, problem);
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
  FileProblem problem;
  const MeshLoadError error = readMeshFile(mesh, path, &problem);
  if (error == MeshLoadError::none) return;
  const std::string message = meshLoadMessage(error, path);
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  reportFileProblem(path, problem);
  std::exit(1);
}

void exitInvalidObject(const char* path, const FileProblem& problem) {
  std::fputs("Invalid object!\n", stdout);
  std::fflush(stdout);
  reportFileProblem(path, problem);
  std::exit(1);
}
