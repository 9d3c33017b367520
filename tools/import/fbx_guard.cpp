// FBX checked before the library reads it: a binary file's node records must hold together and
// its arrays must not claim more values than their bytes can inflate to; nodes of either form
// must not nest deeper than the library's recursion can take, and no object may be connected
// under itself (the library recurses along the connections without end).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene_guards.h"

namespace {

// Walks an FBX file without building a scene from it, returning false with a reason at the first
// thing refused. The file's opening bytes pick the path: binary records are stepped through by
// their stored offsets, text is read by lines for connections and then by characters for braces.
// Both paths gather child and parent ids into one list and hand it to the same graph check, which
// needs the whole list because a loop can close at the last connection.
constexpr std::string_view binaryMagic{"Kaydara FBX Binary  \0\x1a\0", 23};
constexpr std::size_t deepestNesting = 256;
// zlib inflates a byte to at most about 1032: an array may claim no more.
constexpr std::uint64_t mostInflation = 1032;

// Goes from the last byte down, so bytes 10 27 (hex) give 0x2710. The caller must have checked
// that at + size lies within bytes. Without the unsigned cast a byte of 0x80 or more could
// sign-extend and overwrite the higher ones.
std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t v = 0;
  for (std::size_t k = size; k-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// One connection: an object (child) placed under another (parent).
using Connection = std::pair<std::int64_t, std::int64_t>;

// The constant false lets a check set its reason and fail in a single return statement.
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
  // count comes from the file and may be huge, but each round uses up at least the type byte, so
  // the loop ends by the time the bytes run out.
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
        // The length field itself must fit before it is read; the text it announces is checked
        // below with the other sizes.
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
        // Cannot overflow: a 32-bit length times at most 8 fits in 64 bits.
        const std::uint64_t claimed = length * each;
        // Unencoded arrays must match their byte count exactly. Encoded ones get a ceiling: 10
        // stored bytes allow 10 * 1032 + 64 = 10384, so 1298 doubles pass and 1299 are refused.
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
    // Compared with what is left rather than as at + size > end, so a huge size cannot wrap round
    // the test.
    if (size > end - at) return broken(reason, at);
    at += size;
  }
  // Bytes left over after the last property are refused as well: count and list length must agree.
  return at == end || broken(reason, at);
}

// The objects under objects must form a forest no deeper than the library's recursion takes.
bool checkConnections(const std::vector<Connection>& connections, std::string& reason) {
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> parents;
  for (const auto& [child, parent] : connections) {
    if (child == parent) return refuse(reason, "an FBX object is connected under itself");
    parents[child].push_back(parent);
  }
  // An object not yet met has state 0, which the map's operator[] supplies. Open means it is on
  // the stack now, done that its height is final.
  enum : std::uint8_t { open = 1, done = 2 };
  std::unordered_map<std::int64_t, std::uint8_t> state;
  std::unordered_map<std::int64_t, std::size_t> height;     // objects above, along the longest way
  std::vector<std::pair<std::int64_t, std::size_t>> stack;  // object, next parent
  for (const auto& [start, ignored] : parents) {
    if (state[start] != 0) continue;
    state[start] = open;
    stack.push_back({start, 0});
    // A depth-first walk from child to parents on its own stack, so a long chain in the file
    // cannot exhaust the call stack here.
    while (!stack.empty()) {
      auto& [object, next] = stack.back();
      const auto found = parents.find(object);
      const std::vector<std::int64_t>* above = found == parents.end() ? nullptr : &found->second;
      if (above != nullptr && next < above->size()) {
        // next is advanced before the push below, which may move the stack's storage and leave
        // object and next dangling; the continue then fetches them afresh.
        const std::int64_t parent = (*above)[next++];
        std::uint8_t& s = state[parent];
        // An open parent is already on the path being walked, so reaching it again closes a loop,
        // as with 1 under 2 and 2 under 1.
        if (s == open)
          return refuse(reason, "FBX objects are connected under one another in a loop");
        if (s == 0) {
          s = open;
          stack.push_back({parent, 0});
        }
        continue;
      }
      // Reached once all parents are done, so their heights are known. An object with no parents
      // gets 0, and a chain of 257 connections gives 257, the first height refused.
      std::size_t h = 0;
      if (above != nullptr)
        for (std::int64_t parent : *above) h = std::max(h, height[parent] + 1);
      if (h > deepestNesting)
        return refuse(reason, "its FBX objects are connected deeper than " +
                                  std::to_string(deepestNesting) + " levels");
      height[object] = h;
      state[object] = done;
      stack.pop_back();
    }
  }
  return true;
}

// A binary connection record's first properties: a string, then two object ids.
void readConnection(std::string_view bytes, std::size_t at, std::size_t end,
                    std::vector<Connection>& connections) {
  // A record of another shape is passed over, not refused; its properties have already been
  // checked for size.
  if (end - at < 5 || bytes[at] != 'S') return;
  const std::uint64_t length = littleEndian(bytes, at + 1, 4);
  if (length > end - at - 5) return;
  at += 5 + length;
  // 18 is two properties of one type byte and eight id bytes each, which puts the second type at
  // offset 9.
  if (end - at < 18 || bytes[at] != 'L' || bytes[at + 9] != 'L') return;
  connections.push_back({static_cast<std::int64_t>(littleEndian(bytes, at + 1, 8)),
                         static_cast<std::int64_t>(littleEndian(bytes, at + 10, 8))});
}

bool checkBinaryFbx(std::string_view bytes, std::string& reason) {
  if (bytes.size() < 27) return true;  // the library refuses it
  const std::uint64_t version = littleEndian(bytes, 23, 4);
  // Files from version 7500 on store the three record fields in 8 bytes instead of 4, making the
  // header 25 bytes rather than 13 with the name's length byte.
  const std::size_t word = version >= 7500 ? 8 : 4;
  const std::size_t header = 3 * word + 1;
  std::vector<std::size_t> ends;  // where each open record ends
  std::vector<Connection> connections;
  std::size_t at = 27;
  for (;;) {
    while (!ends.empty() && at == ends.back()) ends.pop_back();
    if (!ends.empty() && at > ends.back()) return broken(reason, at);
    // at never passes the end of bytes, so the subtraction cannot wrap. Running out of room for a
    // header is a normal end only when no record is open.
    if (bytes.size() - at < header)
      return ends.empty() ? checkConnections(connections, reason) : broken(reason, at);
    const std::uint64_t end = littleEndian(bytes, at, word);
    if (end == 0) {  // a null record closes the list it ends
      if (ends.empty()) return checkConnections(connections, reason);
      at += header;
      continue;
    }
    const std::uint64_t count = littleEndian(bytes, at + word, word);
    const std::uint64_t listLength = littleEndian(bytes, at + 2 * word, word);
    const std::size_t nameLength = static_cast<unsigned char>(bytes[at + 3 * word]);
    const std::size_t limit = ends.empty() ? bytes.size() : ends.back();
    const std::size_t propertiesAt = at + header + nameLength;
    // The order matters: propertiesAt > end is ruled out before end - propertiesAt is computed. A
    // record must also end inside the one that holds it.
    if (end <= at || end > limit || propertiesAt > end || listLength > end - propertiesAt)
      return broken(reason, at);
    const std::size_t propertiesEnd = propertiesAt + static_cast<std::size_t>(listLength);
    if (!checkProperties(bytes, propertiesAt, propertiesEnd, count, reason)) return false;
    if (bytes.substr(at + header, nameLength) == "C")
      readConnection(bytes, propertiesAt, propertiesEnd, connections);
    // Bytes between the properties and the record's end are nested records. The end is pushed and
    // the walk goes on at the first of them; otherwise at is already at the next sibling.
    if (propertiesEnd < end) {
      if (ends.size() == deepestNesting)
        return refuse(
            reason, "its FBX nodes nest deeper than " + std::to_string(deepestNesting) + " levels");
      ends.push_back(static_cast<std::size_t>(end));
    }
    at = propertiesEnd;
  }
}

// A text connection line's two object ids: C: "OO", child, parent.
void readConnection(std::string_view line, std::vector<Connection>& connections) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos || line.substr(at, 2) != "C:") return;
  // The quoted word is skipped without being looked at, so connections of each kind count.
  at = line.find('"', at);
  if (at == std::string_view::npos) return;
  at = line.find('"', at + 1);
  if (at == std::string_view::npos) return;
  std::int64_t ids[2];
  for (std::int64_t& id : ids) {
    at = line.find(',', at);
    if (at == std::string_view::npos) return;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos) return;
    // Reading goes on from where the first id stopped, so C: "OO",5,0 gives child 5 and parent 0,
    // and further fields are ignored.
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), id);
    if (error != std::errc{}) return;
    at = static_cast<std::size_t>(end - line.data());
  }
  connections.push_back({ids[0], ids[1]});
}

// Text FBX: braces outside strings and comments must not nest too deep.
bool checkTextFbx(std::string_view bytes, std::string& reason) {
  std::vector<Connection> connections;
  for (std::size_t at = 0; at < bytes.size();) {
    // With no newline left, find gives npos and min turns it into the size, so a last line without
    // its line end is still read.
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    readConnection(bytes.substr(at, end - at), connections);
    at = end + 1;
  }
  if (!checkConnections(connections, reason)) return false;
  std::size_t depth = 0;
  bool inString = false, inComment = false;
  for (const char c : bytes) {
    // Comment and string states are tested first, so a quote in a comment opens no string and a
    // semicolon in a string starts no comment.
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
      // A surplus closing brace is ignored, since taking one from an unsigned 0 would wrap to a
      // huge depth.
      --depth;
    }
  }
  return true;
}

}  // namespace

bool checkFbx(std::string_view bytes, std::string& reason) {
  // The magic contains null bytes, hence its explicit length of 23. A shorter file gives a shorter
  // substr, which compares unequal and is read as text.
  if (bytes.substr(0, binaryMagic.size()) == binaryMagic) return checkBinaryFbx(bytes, reason);
  return checkTextFbx(bytes, reason);
}
