// COLLADA checked before the library reads it: an accessor must lie within the array it reads,
// which the library takes on trust (a stride past the array's end reads far outside it), and
// index lists must hold only numbers.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene_guards.h"

namespace {

// The value of attribute name in the tag text (between '<' and '>'); empty when absent.
std::string_view attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    const bool starts = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\t' ||
                                   tag[at - 1] == '\n' || tag[at - 1] == '\r');
    std::size_t p = at + name.size();
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
    if (!starts || p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t')) ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const std::size_t end = tag.find(tag[p], p + 1);
    if (end == std::string_view::npos) return {};
    return tag.substr(p + 1, end - p - 1);
  }
  return {};
}

// A whole number attribute; fallback when absent, and false when it is not one.
bool number(std::string_view text, std::uint64_t fallback, std::uint64_t& value) {
  if (text.empty()) {
    value = fallback;
    return true;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

struct Accessor {
  std::string_view source;
  std::uint64_t count, stride, offset;
};

}  // namespace

bool checkCollada(std::string_view bytes, std::string& reason) {
  std::unordered_map<std::string_view, std::uint64_t> arrayCounts;
  std::vector<Accessor> accessors;
  for (std::size_t at = bytes.find('<'); at != std::string_view::npos;
       at = bytes.find('<', at + 1)) {
    const std::size_t end = bytes.find('>', at);
    if (end == std::string_view::npos) break;
    const std::string_view tag = bytes.substr(at + 1, end - at - 1);
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && tag[nameEnd] != ' ' && tag[nameEnd] != '\t' &&
           tag[nameEnd] != '\n' && tag[nameEnd] != '\r' && tag[nameEnd] != '/')
      ++nameEnd;
    const std::string_view name = tag.substr(0, nameEnd);
    if (name == "accessor") {
      Accessor a{};
      std::string_view source = attribute(tag, "source");
      if (!number(attribute(tag, "count"), 0, a.count) ||
          !number(attribute(tag, "stride"), 1, a.stride) ||
          !number(attribute(tag, "offset"), 0, a.offset)) {
        reason = "an accessor has a count, stride or offset that is not a whole number";
        return false;
      }
      if (!source.empty() && source[0] == '#') source.remove_prefix(1);
      a.source = source;
      accessors.push_back(a);
    } else if ((name == "p" || name == "h") && tag.back() != '/') {
      // Index lists: the library loops without end, taking memory, on a character it
      // cannot read as part of a number.
      const std::size_t close = bytes.find('<', end);
      const std::string_view list =
          bytes.substr(end + 1, (close == std::string_view::npos ? bytes.size() : close) - end - 1);
      for (const char c : list)
        if ((c < '0' || c > '9') && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
          reason = "an index list <" + std::string(name) + "> holds something other than numbers";
          return false;
        }
    } else if (name.size() > 6 && name.substr(name.size() - 6) == "_array") {
      // An array without a count holds nothing as the library reads it; one
      // whose count it cannot read, or given twice, holds the least it could.
      std::uint64_t count = 0;
      if (!number(attribute(tag, "count"), 0, count)) {
        reason = "an array's count is not a whole number";
        return false;
      }
      const std::string_view id = attribute(tag, "id");
      const auto [at, added] = arrayCounts.try_emplace(id, count);
      if (!added) at->second = std::min(at->second, count);
    }
    at = end;
  }
  for (const Accessor& a : accessors) {
    const auto array = arrayCounts.find(a.source);
    if (array == arrayCounts.end() || a.count == 0) continue;  // the library tells what is missing
    const std::uint64_t values = array->second;
    // The last entry starts at offset + (count - 1) * stride and has stride values.
    if (a.stride == 0 || a.offset > values || a.count > (values - a.offset) / a.stride) {
      reason = "an accessor of " + std::to_string(a.count) + " entries, stride " +
               std::to_string(a.stride) + ", reads past the end of its array " +
               std::string(a.source) + " of " + std::to_string(values) + " values";
      return false;
    }
  }
  return true;
}
