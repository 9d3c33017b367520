// COLLADA checked before the library reads it: an accessor must lie within the array it reads,
// which the library takes on trust (a stride past the array's end reads far outside it), index
// lists must hold only numbers, elements must not nest deeper than its recursion takes, and the
// nodes (nested, and instanced by instance_node, which it follows without end round a loop)
// must neither loop nor unfold into too many nodes or corners.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "node_graph.h"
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

constexpr std::size_t deepestElements = 256;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A url naming an element of this file ("#id"): the id, else empty.
std::string_view localTarget(std::string_view url) {
  return url.size() > 1 && url[0] == '#' ? url.substr(1) : std::string_view{};
}

// The nodes of the file and what each places, read element by element: comments, CDATA,
// declarations and quoted attribute values are passed over whole.
class ColladaNodes {
 public:
  explicit ColladaNodes(std::string_view bytes) : bytes_(bytes) {}

  bool read(std::string& reason) {
    std::size_t at = 0;
    while ((at = bytes_.find('<', at)) != std::string_view::npos) {
      const std::string_view rest = bytes_.substr(at);
      if (rest.substr(0, 4) == "<!--") {
        at = skipPast(at, "-->");
      } else if (rest.substr(0, 9) == "<![CDATA[") {
        at = skipPast(at, "]]>");
      } else if (rest.substr(0, 2) == "<?") {
        at = skipPast(at, "?>");
      } else if (rest.substr(0, 2) == "<!") {
        at = skipDeclaration(at);
      } else if (rest.substr(0, 2) == "</") {
        at = skipPast(at, ">");
        close();
      } else {
        const std::size_t end = tagEnd(at + 1);
        if (end == std::string_view::npos) break;  // the library tells a tag that never ends
        const std::string_view tag = bytes_.substr(at + 1, end - at - 1);
        const bool empty = !tag.empty() && tag.back() == '/';
        if (!open(tag, empty, end + 1, reason)) return false;
        at = end + 1;
      }
      if (at == std::string_view::npos) break;
    }
    link();
    return true;
  }

  NodeGraph graph;

 private:
  struct Open {
    std::string_view name;
    std::size_t node;  // the node it is or lies in, SIZE_MAX for none
  };

  std::size_t skipPast(std::size_t at, std::string_view end) const {
    const std::size_t found = bytes_.find(end, at);
    return found == std::string_view::npos ? found : found + end.size();
  }
  // <!DOCTYPE ...>, with an internal subset in brackets.
  std::size_t skipDeclaration(std::size_t at) const {
    int brackets = 0;
    for (std::size_t i = at + 2; i < bytes_.size(); ++i) {
      if (bytes_[i] == '[') ++brackets;
      if (bytes_[i] == ']') --brackets;
      if (bytes_[i] == '>' && brackets <= 0) return i + 1;
    }
    return std::string_view::npos;
  }
  // The '>' that ends a tag, past quoted attribute values.
  std::size_t tagEnd(std::size_t at) const {
    char quote = 0;
    for (std::size_t i = at; i < bytes_.size(); ++i) {
      const char c = bytes_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }

  std::size_t enclosingNode() const { return stack_.empty() ? SIZE_MAX : stack_.back().node; }
  bool inside(std::string_view name) const {
    return std::any_of(stack_.begin(), stack_.end(), [&](const Open& o) { return o.name == name; });
  }

  bool open(std::string_view tag, bool empty, std::size_t contentStart, std::string& reason) {
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isSpace(tag[nameEnd]) && tag[nameEnd] != '/') ++nameEnd;
    const std::string_view name = tag.substr(0, nameEnd);
    std::size_t node = enclosingNode();
    if (name == "node") {
      const std::size_t parent = node;
      node = graph.children.size();
      graph.children.emplace_back();
      graph.corners.push_back(0);
      placed_.emplace_back();
      if (parent != SIZE_MAX)
        graph.children[parent].push_back(node);
      else if (!stack_.empty() && stack_.back().name == "visual_scene")
        graph.roots.push_back(node);
      const std::string_view id = attribute(tag, "id"), nodeName = attribute(tag, "name");
      if (!id.empty()) byId_[id].push_back(node);
      if (!nodeName.empty()) byName_[nodeName].push_back(node);
    } else if (name == "instance_node" && node != SIZE_MAX) {
      instances_.emplace_back(node, localTarget(attribute(tag, "url")));
    } else if ((name == "instance_geometry" || name == "instance_controller") && node != SIZE_MAX) {
      placed_[node].push_back(localTarget(attribute(tag, "url")));
    } else if (name == "geometry") {
      geometry_ = attribute(tag, "id");
      geometryCorners_[geometry_] = 0;
    } else if (name == "controller") {
      controller_ = attribute(tag, "id");
    } else if (name == "skin" || name == "morph") {
      if (!controller_.empty())
        controllerSource_[controller_] = localTarget(attribute(tag, "source"));
    } else if (name == "p" && !empty && !geometry_.empty()) {
      // Each corner takes at least one number; a strip's or fan's can take three.
      const std::uint64_t numbers = numbersIn(contentStart);
      const bool fanned = inside("tristrips") || inside("trifans");
      geometryCorners_[geometry_] += numbers * (fanned ? 3 : 1);
    }
    if (empty) {
      if (name == "geometry") geometry_ = {};
      return true;
    }
    stack_.push_back({name, node});
    if (stack_.size() > deepestElements) {
      reason = "its elements nest deeper than " + std::to_string(deepestElements) + " levels";
      return false;
    }
    return true;
  }
  void close() {
    if (stack_.empty()) return;
    if (stack_.back().name == "geometry") geometry_ = {};
    if (stack_.back().name == "controller") controller_ = {};
    stack_.pop_back();
  }
  std::uint64_t numbersIn(std::size_t at) const {
    std::uint64_t numbers = 0;
    bool inNumber = false;
    for (; at < bytes_.size() && bytes_[at] != '<'; ++at) {
      const bool digit = !isSpace(bytes_[at]);
      if (digit && !inNumber) ++numbers;
      inNumber = digit;
    }
    return numbers;
  }
  // instance_node as edges: to the nodes of that id, else of that name, as the library looks.
  void link() {
    for (const auto& [node, target] : instances_) {
      const auto byId = byId_.find(target);
      const auto byName = byName_.find(target);
      const std::vector<std::size_t>* found = byId != byId_.end()       ? &byId->second
                                              : byName != byName_.end() ? &byName->second
                                                                        : nullptr;
      if (found != nullptr)
        for (std::size_t to : *found) graph.children[node].push_back(to);
    }
    for (std::size_t node = 0; node < placed_.size(); ++node)
      for (std::string_view url : placed_[node]) {
        const auto source = controllerSource_.find(url);
        const std::string_view geometry = source == controllerSource_.end() ? url : source->second;
        const auto corners = geometryCorners_.find(geometry);
        if (corners != geometryCorners_.end())
          graph.corners[node] =
              std::min(graph.corners[node] + corners->second, std::uint64_t{1} << 60);
      }
  }

  std::string_view bytes_;
  std::vector<Open> stack_;
  std::string_view geometry_, controller_;
  std::unordered_map<std::string_view, std::uint64_t> geometryCorners_;
  std::unordered_map<std::string_view, std::string_view> controllerSource_;
  std::unordered_map<std::string_view, std::vector<std::size_t>> byId_, byName_;
  std::vector<std::pair<std::size_t, std::string_view>> instances_;
  std::vector<std::vector<std::string_view>> placed_;  // the geometry or controller urls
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
  ColladaNodes nodes(bytes);
  return nodes.read(reason) && checkNodeGraph(nodes.graph, bytes.size(), reason);
}
