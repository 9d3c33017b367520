// PLY files checked before the library reads them: the header must end, and every count must fit
// in the bytes that follow it (a binary body is walked whole, list by list; a text body line by
// line, as the library reads it).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scene_guards.h"

namespace {

// A scalar type's size in a binary body; 0 for a name PLY does not have.
std::size_t typeSize(std::string_view type) {
  if (type == "char" || type == "uchar" || type == "int8" || type == "uint8") return 1;
  if (type == "short" || type == "ushort" || type == "int16" || type == "uint16") return 2;
  if (type == "int" || type == "uint" || type == "int32" || type == "uint32") return 4;
  if (type == "float" || type == "float32") return 4;
  if (type == "double" || type == "float64") return 8;
  return 0;
}

struct Property {
  std::size_t size;       // a scalar's size, or a list item's
  std::size_t countSize;  // a list's count size; 0 for a scalar
  bool countSigned;
};

struct Element {
  std::string name;
  std::uint64_t count;
  std::vector<Property> properties;
};

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool refuse(std::string& reason, std::string why) {
  reason = std::move(why);
  return false;
}

// A list's count read from a binary body; false for a negative one.
bool listCount(std::string_view body, std::size_t at, const Property& p, bool bigEndian,
               std::uint64_t& count) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < p.countSize; ++k) {
    const std::size_t byte = bigEndian ? k : p.countSize - 1 - k;
    value = value << 8 | static_cast<unsigned char>(body[at + byte]);
  }
  if (p.countSigned && (value >> (8 * p.countSize - 1)) != 0) return false;
  count = value;
  return true;
}

}  // namespace

bool checkPly(std::string_view bytes, std::string& reason) {
  // The header: lines up to "end_header", which must come.
  std::vector<Element> elements;
  std::string format;
  std::size_t at = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return refuse(reason, "its header has no end_header line");
    const std::vector<std::string_view> w = words(bytes.substr(at, end - at));
    at = end + 1;
    if (w.empty()) continue;
    if (w[0] == "end_header") {
      ended = true;
    } else if (w[0] == "format" && w.size() >= 2) {
      // Two formats leave open which one the library reads by.
      if (!format.empty()) return refuse(reason, "its header gives its format twice");
      format = w[1];
    } else if (w[0] == "element" && w.size() >= 3) {
      std::uint64_t count = 0;
      const auto [end, error] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), count);
      if (error != std::errc{} || end != w[2].data() + w[2].size())
        return refuse(reason, "element " + std::string(w[1]) + " has no count");
      elements.push_back({std::string(w[1]), count, {}});
    } else if (w[0] == "property" && !elements.empty()) {
      const bool list = w.size() >= 5 && w[1] == "list";
      const std::size_t size = typeSize(list ? w[3] : (w.size() >= 2 ? w[1] : ""));
      const std::size_t countSize = list ? typeSize(w[2]) : 0;
      if (size == 0 || (list && countSize == 0))
        return refuse(reason, "a property of element " + elements.back().name +
                                  " has a type PLY does not have");
      const bool countSigned = list && w[2].find('u') == std::string_view::npos;
      elements.back().properties.push_back({size, countSize, countSigned});
    }
  }
  const std::string_view body = bytes.substr(at);

  if (format == "ascii") {
    // Every value takes a character and a separator; an element, at least one value.
    std::uint64_t least = 0;
    for (const Element& e : elements) {
      const std::uint64_t each = 2 * std::max<std::uint64_t>(1, e.properties.size());
      if (e.count > (body.size() + 2) / each || least + e.count * each > body.size() + 2)
        return refuse(reason, "its element " + e.name + " of " + std::to_string(e.count) +
                                  " entries cannot fit in the file");
      least += e.count * each;
    }
    // The library reads one element per line, and sizes a list by its count
    // before it reads it: in a line of an element with lists, every word must
    // be a number (so the library finds the words found here) and every list
    // must have the words it counts.
    std::size_t pos = 0;
    for (const Element& e : elements) {
      bool hasLists = false;
      for (const Property& p : e.properties) hasLists = hasLists || p.countSize != 0;
      for (std::uint64_t i = 0; i < e.count; ++i) {
        if (pos >= body.size()) return true;  // a short body is the library's to tell
        // Its lines end as the library ends them: at "\r\n", or at any one of
        // '\n', '\r', '\f' and a zero byte.
        std::size_t end = pos;
        while (end < body.size() && body[end] != '\n' && body[end] != '\r' && body[end] != '\f' &&
               body[end] != '\0')
          ++end;
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + (body.substr(end, 2) == "\r\n" ? 2 : 1);
        if (!hasLists) continue;
        const std::vector<std::string_view> w = words(line);
        for (std::string_view word : w)
          if (word.find_first_not_of("0123456789+-.eE") != std::string_view::npos)
            return refuse(reason,
                          "a line of element " + e.name + " holds a word that is not a number");
        // And every line must hold the values its properties take, no fewer and no more:
        // the library reads on into the next line for what a line lacks, where a word
        // that is no whole number can be taken as a list's count.
        std::size_t at = 0;
        for (const Property& p : e.properties) {
          if (at >= w.size())
            return refuse(reason, "a line of element " + e.name +
                                      " holds fewer values than its properties take");
          if (p.countSize == 0) {
            ++at;
            continue;
          }
          std::uint64_t count = 0;
          const auto [last, error] =
              std::from_chars(w[at].data(), w[at].data() + w[at].size(), count);
          if (error != std::errc{} || last != w[at].data() + w[at].size() ||
              count > w.size() - at - 1)
            return refuse(reason, "a list in element " + e.name + " of " + std::string(w[at]) +
                                      " entries cannot fit in its line");
          at += 1 + static_cast<std::size_t>(count);
        }
        if (at != w.size())
          return refuse(reason, "a line of element " + e.name +
                                    " holds more values than its properties take");
      }
    }
    return true;
  }
  if (format != "binary_little_endian" && format != "binary_big_endian")
    return refuse(reason,
                  "its format is neither ascii nor binary_little_endian nor binary_big_endian");
  const bool bigEndian = format == "binary_big_endian";
  std::size_t pos = 0;
  for (const Element& e : elements) {
    // An element of no properties still takes a byte here, so no count is free.
    std::uint64_t fixed = 0;
    bool hasLists = false;
    for (const Property& p : e.properties) {
      fixed += p.countSize == 0 ? p.size : p.countSize;
      hasLists = hasLists || p.countSize != 0;
    }
    if (e.count > (body.size() - pos) / std::max<std::uint64_t>(1, fixed))
      return refuse(reason, "its element " + e.name + " of " + std::to_string(e.count) +
                                " entries cannot fit in the file");
    if (!hasLists) {
      pos += e.count * fixed;
      continue;
    }
    for (std::uint64_t i = 0; i < e.count; ++i)
      for (const Property& p : e.properties) {
        if (p.countSize == 0) {
          if (p.size > body.size() - pos) return refuse(reason, "its body ends inside " + e.name);
          pos += p.size;
          continue;
        }
        std::uint64_t count = 0;
        if (p.countSize > body.size() - pos)
          return refuse(reason, "its body ends inside " + e.name);
        if (!listCount(body, pos, p, bigEndian, count))
          return refuse(reason, "a list in element " + e.name + " has a negative count");
        pos += p.countSize;
        if (count > (body.size() - pos) / p.size)
          return refuse(reason, "a list in element " + e.name + " of " + std::to_string(count) +
                                    " entries cannot fit in the file");
        pos += count * p.size;
      }
  }
  return true;
}
