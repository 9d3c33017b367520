// FBX checked before the library reads it: a binary file's node records must hold together and
// its arrays must not claim more values than their bytes can inflate to; nodes of either form
// must not nest deeper than the library's recursion can take.
#include <cstdint>
#include <string>
#include <vector>

#include "scene_guards.h"

namespace {

constexpr std::string_view binaryMagic{"Kaydara FBX Binary  \0\x1a\0", 23};
constexpr std::size_t deepestNesting = 256;
// zlib inflates a byte to at most about 1032: an array may claim no more.
constexpr std::uint64_t mostInflation = 1032;

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t k = size; k-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

bool refuse(std::string& reason, std::string why) {
  reason = std::move(why);
  return false;
}

bool broken(std::string& reason, std::size_t at) {
  return refuse(reason,
                "its FBX node records do not hold together (at byte " + std::to_string(at) + ")");
}

// The properties of one record, in [at, end).
bool checkProperties(std::string_view bytes, std::size_t at, std::size_t end, std::uint64_t count,
                     std::string& reason) {
  for (std::uint64_t p = 0; p < count; ++p) {
    if (at >= end) return broken(reason, at);
    const char type = bytes[at++];
    std::size_t size = 0;
    switch (type) {
      case 'C':
        size = 1;
        break;
      case 'Y':
        size = 2;
        break;
      case 'I':
      case 'F':
        size = 4;
        break;
      case 'D':
      case 'L':
        size = 8;
        break;
      case 'S':
      case 'R':
        if (end - at < 4) return broken(reason, at);
        size = 4 + littleEndian(bytes, at, 4);
        break;
      case 'b':
      case 'c':
      case 'i':
      case 'f':
      case 'l':
      case 'd': {
        if (end - at < 12) return broken(reason, at);
        const std::uint64_t length = littleEndian(bytes, at, 4);
        const std::uint64_t encoding = littleEndian(bytes, at + 4, 4);
        const std::uint64_t stored = littleEndian(bytes, at + 8, 4);
        const std::uint64_t each =
            type == 'b' || type == 'c' ? 1 : (type == 'i' || type == 'f' ? 4 : 8);
        const std::uint64_t claimed = length * each;
        if ((encoding == 0 && claimed != stored) ||
            (encoding != 0 && claimed > stored * mostInflation + 64))
          return refuse(reason, "an FBX array claims " + std::to_string(length) + " values from " +
                                    std::to_string(stored) + " bytes");
        size = 12 + stored;
        break;
      }
      default:
        return broken(reason, at - 1);
    }
    if (size > end - at) return broken(reason, at);
    at += size;
  }
  return at == end || broken(reason, at);
}

bool checkBinaryFbx(std::string_view bytes, std::string& reason) {
  if (bytes.size() < 27) return true;  // the library refuses it
  const std::uint64_t version = littleEndian(bytes, 23, 4);
  const std::size_t word = version >= 7500 ? 8 : 4;
  const std::size_t header = 3 * word + 1;
  std::vector<std::size_t> ends;  // where each open record ends
  std::size_t at = 27;
  for (;;) {
    while (!ends.empty() && at == ends.back()) ends.pop_back();
    if (!ends.empty() && at > ends.back()) return broken(reason, at);
    if (bytes.size() - at < header) return ends.empty() || broken(reason, at);
    const std::uint64_t end = littleEndian(bytes, at, word);
    if (end == 0) {  // a null record closes the list it ends
      if (ends.empty()) return true;
      at += header;
      continue;
    }
    const std::uint64_t count = littleEndian(bytes, at + word, word);
    const std::uint64_t listLength = littleEndian(bytes, at + 2 * word, word);
    const std::size_t nameLength = static_cast<unsigned char>(bytes[at + 3 * word]);
    const std::size_t limit = ends.empty() ? bytes.size() : ends.back();
    const std::size_t propertiesAt = at + header + nameLength;
    if (end <= at || end > limit || propertiesAt > end || listLength > end - propertiesAt)
      return broken(reason, at);
    const std::size_t propertiesEnd = propertiesAt + static_cast<std::size_t>(listLength);
    if (!checkProperties(bytes, propertiesAt, propertiesEnd, count, reason)) return false;
    if (propertiesEnd < end) {
      if (ends.size() == deepestNesting)
        return refuse(
            reason, "its FBX nodes nest deeper than " + std::to_string(deepestNesting) + " levels");
      ends.push_back(static_cast<std::size_t>(end));
    }
    at = propertiesEnd;
  }
}

// Text FBX: braces outside strings and comments must not nest too deep.
bool checkTextFbx(std::string_view bytes, std::string& reason) {
  std::size_t depth = 0;
  bool inString = false, inComment = false;
  for (const char c : bytes) {
    if (inComment) {
      inComment = c != '\n';
    } else if (inString) {
      inString = c != '"';
    } else if (c == '"') {
      inString = true;
    } else if (c == ';') {
      inComment = true;
    } else if (c == '{') {
      if (++depth > deepestNesting)
        return refuse(
            reason, "its FBX nodes nest deeper than " + std::to_string(deepestNesting) + " levels");
    } else if (c == '}' && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

bool checkFbx(std::string_view bytes, std::string& reason) {
  if (bytes.substr(0, binaryMagic.size()) == binaryMagic) return checkBinaryFbx(bytes, reason);
  return checkTextFbx(bytes, reason);
}
