// Wavefront OBJ reader: positions, normals and faces, a character at a time; texture coordinates
// are only counted.
#include "obj_reader.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "input_file.h"

namespace {

// A word as a message shows it: control characters as '?', so a message stays one line.
std::string shown(std::string_view word) {
  std::string text(word);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// A coordinate: any decimal (or hexadecimal) floating-point text strtod takes
// whole, finite and within the float range the object file stores.
bool parseCoordinate(const std::string& text, double& value, std::string& reason) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size()) {
    reason = "not a number: " + shown(text);
    return false;
  }
  if (std::isnan(value) || (std::isinf(value) && errno != ERANGE)) {
    reason = "not a finite number: " + shown(text);
    return false;
  }
  if (std::isinf(value) || std::fabs(value) > static_cast<double>(FLT_MAX)) {
    reason = "number out of range: " + shown(text);
    return false;
  }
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
    reason = "bad " + std::string(what) + " index: " + shown(field);
    return false;
  }
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') {
      reason = "bad " + std::string(what) + " index: " + shown(field);
      return false;
    }
    // Saturate well above any count a file can define, so no overflow.
    if (value < (std::int64_t{1} << 40)) value = value * 10 + (c - '0');
  }
  const std::int64_t count = static_cast<std::int64_t>(defined);
  const std::int64_t zeroBased = negative ? count - value : value - 1;
  if (value == 0 || zeroBased < 0 || zeroBased >= count) {
    reason = std::string(what) + " index " + shown(field) + " out of range (" +
             std::to_string(defined) + " defined)";
    return false;
  }
  index = static_cast<std::int32_t>(zeroBased);
  return true;
}

// One face corner: "v", "v/vt", "v//vn" or "v/vt/vn".
bool parseCorner(std::string_view word, const PolygonModel& model, std::size_t textureCount,
                 Corner& corner, std::string& reason) {
  std::string_view fields[3];
  std::size_t fieldCount = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i) {
    if (i == word.size() || word[i] == '/') {
      if (fieldCount == 3) {
        reason = "bad face corner: " + shown(word);
        return false;
      }
      fields[fieldCount++] = word.substr(start, i - start);
      start = i + 1;
    }
  }
  if (fields[0].empty()) {
    reason = "bad face corner: " + shown(word);
    return false;
  }
  std::int32_t texture = -1;
  return resolveIndex(fields[0], model.positions.size(), "vertex", corner.position, reason) &&
         resolveIndex(fields[1], textureCount, "texture coordinate", texture, reason) &&
         resolveIndex(fields[2], model.normals.size(), "normal", corner.normal, reason);
}

const std::string wordTooLongReason =
    "word of more than " + std::to_string(longestObjWord) + " characters";

}  // namespace

ObjReader::ObjReader(PolygonModel& model) : model_(model) {
  model_ = PolygonModel{};
  word_.reserve(longestObjWord);
}

void ObjReader::fail(std::string reason) {
  failed_ = true;
  error_ = ImportError{line_, std::move(reason)};
}

namespace {
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
}  // namespace

bool ObjReader::feed(std::string_view piece) {
  for (const char c : piece) {
    if (failed_) return false;
    if (!pastStart_) {
      if (c == byteOrderMark[markBytes_]) {
        if (++markBytes_ == byteOrderMark.size()) pastStart_ = true;
        continue;
      }
      // Not a mark after all: what looked like its start is text.
      pastStart_ = true;
      for (const char held : byteOrderMark.substr(0, markBytes_)) take(held);
    }
    take(c);
  }
  return !failed_;
}

void ObjReader::take(char c) {
  if (failed_) return;
  if (c == '\n') {
    endWord();
    if (!failed_) endLine();
    return;
  }
  lineHasText_ = true;
  if (inComment_) return;
  if (c == '#') {
    endWord();
    inComment_ = true;
  } else if (c == ' ' || c == '\t' || c == '\r') {
    endWord();
  } else if (!skippingWords_) {
    inWord_ = true;
    if (word_.size() < longestObjWord)
      word_.push_back(c);
    else
      wordTooLong_ = true;
  }
}

bool ObjReader::finish() {
  if (failed_) return false;
  if (!pastStart_) {  // a text no longer than the start of a mark
    pastStart_ = true;
    for (const char held : byteOrderMark.substr(0, markBytes_)) take(held);
    if (failed_) return false;
  }
  endWord();
  if (!failed_ && lineHasText_) endLine();
  if (failed_) return false;
  model_.lastLine = line_ > 1 ? line_ - 1 : 1;
  return true;
}

void ObjReader::endWord() {
  if (!inWord_) return;
  inWord_ = false;
  const std::size_t index = wordsEnded_++;
  if (index == 0) {
    // A word too long to be a keyword stays "other".
    kind_ = LineKind::other;
    if (!wordTooLong_ && word_ == "v") kind_ = LineKind::vertex;
    if (!wordTooLong_ && word_ == "vn") kind_ = LineKind::normal;
    if (!wordTooLong_ && word_ == "vt") kind_ = LineKind::texture;
    if (!wordTooLong_ && word_ == "f") kind_ = LineKind::face;
    // A texture coordinate is only counted, and lines of other kinds are passed over.
    if (kind_ == LineKind::texture) ++textureCount_;
    skippingWords_ = kind_ == LineKind::texture || kind_ == LineKind::other;
    lineFirstCorner_ = model_.corners.size();
  } else if (lineReason_.empty()) {
    // Every word of the line is looked at, but only its first fault is kept:
    // a line too short to be whole is told before a bad word in it.
    if (wordTooLong_) {
      lineReason_ = wordTooLongReason;
    } else if (kind_ == LineKind::face) {
      Corner corner{};
      if (parseCorner(word_, model_, textureCount_, corner, lineReason_))
        model_.corners.push_back(corner);
    } else {
      double value = 0.0;
      if (parseCoordinate(word_, value, lineReason_)) vector_[index - 1] = value;
      if (index == 3) skippingWords_ = true;  // any fourth number is not read
    }
  }
  word_.clear();
  wordTooLong_ = false;
}

void ObjReader::endLine() {
  if (kind_ == LineKind::vertex || kind_ == LineKind::normal) {
    std::vector<Vec3>& list = kind_ == LineKind::vertex ? model_.positions : model_.normals;
    if (wordsEnded_ < 4)
      fail(kind_ == LineKind::vertex ? "vertex needs x, y and z" : "normal needs x, y and z");
    else if (!lineReason_.empty())
      fail(lineReason_);
    else if (list.size() >= static_cast<std::size_t>(INT32_MAX))
      fail("too many entries");
    else
      list.push_back(vector_);
  } else if (kind_ == LineKind::face) {
    const std::size_t cornerCount = wordsEnded_ - 1;
    if (cornerCount < 3)
      fail("face has " + std::to_string(cornerCount) + " vertices; a face needs at least 3");
    else if (!lineReason_.empty())
      fail(lineReason_);
    else
      model_.polygons.push_back({lineFirstCorner_, cornerCount});
  }
  if (failed_) return;
  ++line_;
  lineHasText_ = inComment_ = skippingWords_ = false;
  wordsEnded_ = 0;
  kind_ = LineKind::none;
  lineReason_.clear();
}

bool readObjText(std::string_view text, PolygonModel& model, ImportError& error) {
  ObjReader reader(model);
  if (reader.feed(text) && reader.finish()) return true;
  error = reader.error();
  return false;
}

bool readObjFile(const std::string& path, PolygonModel& model, ImportError& error) {
  InputFile file;
  std::string reason;
  if (!file.open(path, reason)) {
    error = ImportError{0, reason};
    return false;
  }
  ObjReader reader(model);
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const long n = file.read(buffer.data(), buffer.size(), reason);
    if (n < 0) {
      error = ImportError{0, reason};
      return false;
    }
    if (n == 0) break;
    if (!reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      error = reader.error();
      return false;
    }
  }
  if (reader.finish()) return true;
  error = reader.error();
  return false;
}
