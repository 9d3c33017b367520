// glTF JSON checked before the library reads it: its nesting; a node graph that is neither too
// deep for the library's recursion, nor one that unfolds into too many nodes or corners, nor a
// loop; and skins whose matrices the library can read (it reads one per joint, from an accessor
// it takes on trust). The extras and extensions of nodes and scenes, which the library reads in
// time that doubles with each level of their nesting and grows with the square of their length,
// and which the importer never uses, are marked to be passed to it blank.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "node_graph.h"
#include "scene_guards.h"

namespace {

constexpr int deepestNesting = 64;  // of arrays and objects in the JSON

struct GltfAccessor {
  std::uint64_t count = 0, componentType = 0;
  std::string_view type;
};

struct GltfSkin {
  bool matricesGiven = false;
  std::uint64_t matrices = 0, joints = 0;
};

struct GltfPrimitive {
  std::uint64_t position = UINT64_MAX, indices = UINT64_MAX, mode = 4;
};

// Reads just enough JSON to find the nodes and what they place: every value is checked for
// its form and nesting, but kept only where it tells a node's children or mesh, a scene's
// roots, a mesh's primitives, an accessor's size or a skin's matrices.
class GltfScanner {
 public:
  GltfScanner(std::string_view text, std::size_t offset, PassedOver& passedOver)
      : text_(text), offset_(offset), passedOver_(passedOver) {}

  // False, with the reason, on a fault found here; JSON that does not hold together is the
  // library's to refuse.
  bool scan(std::string& reason) {
    if (!space() || text_[pos_] != '{') return true;  // not an object: the library refuses it
    ++pos_;
    members(1, [&](std::string_view key) {
      if (key == "nodes") return nodeList();
      if (key == "scenes") return list(2, [&](std::size_t) { return scene(); });
      if (key == "meshes") return list(2, [&](std::size_t i) { return mesh(i); });
      if (key == "accessors") return list(2, [&](std::size_t i) { return accessor(i); });
      if (key == "skins") return list(2, [&](std::size_t i) { return skin(i); });
      return value(1);
    });
    reason = reason_;
    return reason_.empty();
  }

  NodeGraph graph;
  std::vector<std::uint64_t> nodeMesh;  // the mesh each node places, UINT64_MAX for none
  std::vector<std::vector<GltfPrimitive>> meshes;
  std::vector<GltfAccessor> accessors;
  std::vector<GltfSkin> skins;

 private:
  bool fail(std::string why) {
    if (reason_.empty()) reason_ = std::move(why);
    return false;
  }
  bool space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
    return pos_ < text_.size();
  }
  bool string(std::string_view& out) {
    if (!space() || text_[pos_] != '"') return false;
    const std::size_t start = ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    if (pos_ >= text_.size()) return false;
    out = text_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }
  // The members of an object whose '{' is read; onMember reads each value.
  template <typename OnMember>
  bool members(int depth, OnMember&& onMember) {
    if (!deepEnough(depth)) return false;
    if (space() && text_[pos_] == '}') return ++pos_, true;
    for (;;) {
      std::string_view key;
      if (!string(key) || !space() || text_[pos_] != ':') return false;
      ++pos_;
      if (!onMember(key)) return false;
      if (!space()) return false;
      if (text_[pos_] == '}') return ++pos_, true;
      if (text_[pos_++] != ',') return false;
    }
  }
  template <typename OnItem>
  bool items(int depth, OnItem&& onItem) {
    if (!deepEnough(depth)) return false;
    if (space() && text_[pos_] == ']') return ++pos_, true;
    for (std::size_t i = 0;; ++i) {
      if (!onItem(i)) return false;
      if (!space()) return false;
      if (text_[pos_] == ']') return ++pos_, true;
      if (text_[pos_++] != ',') return false;
    }
  }
  bool deepEnough(int depth) {
    if (depth > deepestNesting)
      return fail("its JSON nests deeper than " + std::to_string(deepestNesting) + " levels");
    return true;
  }
  // An array read item by item, or any other value passed over.
  template <typename OnItem>
  bool list(int depth, OnItem&& onItem) {
    if (!space()) return false;
    if (text_[pos_] != '[') return value(depth);
    ++pos_;
    return items(depth, onItem);
  }
  // An object read member by member, or any other value passed over.
  template <typename OnMember>
  bool object(int depth, OnMember&& onMember) {
    if (!space()) return false;
    if (text_[pos_] != '{') return value(depth);
    ++pos_;
    return members(depth, onMember);
  }
  // A member's value passed over, and marked to be passed on blank when it is extras or
  // extensions (of a node or a scene, where the library reads them).
  bool metadata(std::string_view key, int depth) {
    if (key != "extras" && key != "extensions") return value(depth);
    if (!space()) return false;
    const std::size_t start = pos_;
    if (!value(depth)) return false;
    if (pos_ - start >= 2) passedOver_.push_back({offset_ + start, offset_ + pos_});
    return true;
  }
  bool value(int depth) {
    if (!space()) return false;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      return members(depth + 1, [&](std::string_view) { return value(depth + 1); });
    }
    if (c == '[') {
      ++pos_;
      return items(depth + 1, [&](std::size_t) { return value(depth + 1); });
    }
    if (c == '"') {
      std::string_view ignored;
      return string(ignored);
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::strchr(",]} \t\r\n", text_[pos_]) == nullptr) ++pos_;
    return pos_ > start;
  }
  // A whole number (held at 2^40), or any other value passed over, out left alone.
  bool count(std::uint64_t& out, int depth) {
    if (!space()) return false;
    const std::size_t start = pos_;
    std::uint64_t v = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      if (v < (std::uint64_t{1} << 40)) v = v * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
      ++pos_;
    }
    if (pos_ == start) return value(depth);
    if (pos_ < text_.size() && std::strchr(",]} \t\r\n", text_[pos_]) == nullptr)
      return value(depth);  // a fraction or exponent: not an index
    out = v;
    return true;
  }
  // One node's members: its children (as indices, or ids in the first glTF) and its mesh.
  bool node(std::size_t index) {
    return object(2, [&](std::string_view key) {
      if (key == "mesh") return count(nodeMesh[index], 3);
      if (key != "children") return metadata(key, 3);
      return list(4, [&](std::size_t) {
        if (!space()) return false;
        if (text_[pos_] == '"') {
          std::string_view id;
          if (!string(id)) return false;
          pendingIds_.emplace_back(index, id);
          return true;
        }
        std::uint64_t child = UINT64_MAX;
        if (!count(child, 4)) return false;
        if (child != UINT64_MAX) graph.children[index].push_back(static_cast<std::size_t>(child));
        return true;
      });
    });
  }
  bool nodeList() {
    if (!space()) return false;
    if (text_[pos_] == '[') {
      ++pos_;
      return items(2, [&](std::size_t i) {
        graph.children.resize(i + 1);
        nodeMesh.resize(i + 1, UINT64_MAX);
        return node(i);
      });
    }
    if (text_[pos_] == '{') {  // the first glTF: nodes by id
      ++pos_;
      const bool ok = members(2, [&](std::string_view id) {
        ids_.emplace(id, graph.children.size());
        graph.children.emplace_back();
        nodeMesh.push_back(UINT64_MAX);
        return node(graph.children.size() - 1);
      });
      for (const auto& [parent, id] : pendingIds_) {
        const auto at = ids_.find(id);
        if (at != ids_.end()) graph.children[parent].push_back(at->second);
      }
      return ok;
    }
    return value(1);
  }
  bool scene() {
    return object(3, [&](std::string_view key) {
      if (key != "nodes") return metadata(key, 3);
      return list(4, [&](std::size_t) {
        std::uint64_t root = UINT64_MAX;
        if (!count(root, 4)) return false;
        if (root != UINT64_MAX) graph.roots.push_back(static_cast<std::size_t>(root));
        return true;
      });
    });
  }
  bool mesh(std::size_t index) {
    meshes.resize(index + 1);
    return object(3, [&](std::string_view key) {
      if (key != "primitives") return value(3);
      return list(4, [&](std::size_t) {
        meshes[index].emplace_back();
        return object(5, [&](std::string_view field) {
          GltfPrimitive& primitive = meshes[index].back();
          if (field == "indices") return count(primitive.indices, 6);
          if (field == "mode") return count(primitive.mode, 6);
          if (field != "attributes") return value(6);
          return object(6, [&](std::string_view attribute) {
            if (attribute == "POSITION") return count(primitive.position, 7);
            return value(7);
          });
        });
      });
    });
  }
  bool accessor(std::size_t index) {
    accessors.resize(index + 1);
    return object(3, [&](std::string_view key) {
      GltfAccessor& a = accessors[index];
      if (key == "count") return count(a.count, 4);
      if (key == "componentType") return count(a.componentType, 4);
      if (key == "type" && space() && text_[pos_] == '"') return string(a.type);
      return value(4);
    });
  }
  bool skin(std::size_t index) {
    skins.resize(index + 1);
    return object(3, [&](std::string_view key) {
      GltfSkin& s = skins[index];
      if (key == "inverseBindMatrices") {
        s.matricesGiven = true;
        s.matrices = UINT64_MAX;
        return count(s.matrices, 4);
      }
      if (key == "joints")
        return list(4, [&](std::size_t) {
          ++s.joints;
          return value(5);
        });
      return value(4);
    });
  }

  std::string_view text_;
  std::size_t offset_;  // where the text lies in the file
  PassedOver& passedOver_;
  std::size_t pos_ = 0;
  std::string reason_;
  std::unordered_map<std::string_view, std::size_t> ids_;
  std::vector<std::pair<std::size_t, std::string_view>> pendingIds_;
};

// The library reads a skin's matrices from its accessor, one for each joint, as floats.
bool checkSkins(const GltfScanner& scanned, std::string& reason) {
  for (const GltfSkin& skin : scanned.skins) {
    if (!skin.matricesGiven) {
      reason = "a skin has no inverseBindMatrices, without which the model library cannot read it";
      return false;
    }
    if (skin.matrices >= scanned.accessors.size()) {
      reason = "a skin's inverseBindMatrices name an accessor that is not there";
      return false;
    }
    const GltfAccessor& a = scanned.accessors[skin.matrices];
    if (a.type != "MAT4" || a.componentType != 5126 || a.count < skin.joints) {
      reason = "a skin's inverseBindMatrices are not a float MAT4 for each of its joints (" +
               std::to_string(skin.joints) + ")";
      return false;
    }
  }
  return true;
}

// The corners each node's mesh places: for each primitive, its indices or else its positions,
// three for each of a strip's or fan's.
std::vector<std::uint64_t> nodeCorners(const GltfScanner& scanned) {
  std::vector<std::uint64_t> meshCorners(scanned.meshes.size(), 0);
  for (std::size_t m = 0; m < scanned.meshes.size(); ++m)
    for (const GltfPrimitive& p : scanned.meshes[m]) {
      const std::uint64_t accessor = p.indices != UINT64_MAX ? p.indices : p.position;
      if (accessor >= scanned.accessors.size()) continue;
      const std::uint64_t entries = scanned.accessors[accessor].count;  // at most 2^40
      meshCorners[m] = std::min(meshCorners[m] + entries * (p.mode == 5 || p.mode == 6 ? 3 : 1),
                                std::uint64_t{1} << 60);
    }
  std::vector<std::uint64_t> corners(scanned.nodeMesh.size(), 0);
  for (std::size_t n = 0; n < corners.size(); ++n)
    if (scanned.nodeMesh[n] < meshCorners.size()) corners[n] = meshCorners[scanned.nodeMesh[n]];
  return corners;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 4; k-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

}  // namespace

bool checkGltf(std::string_view json, std::string& reason, PassedOver& passedOver,
               std::size_t fileBytes, std::size_t offset) {
  GltfScanner scanner(json, offset, passedOver);
  if (!scanner.scan(reason) || !checkSkins(scanner, reason)) return false;
  scanner.graph.corners = nodeCorners(scanner);
  return checkNodeGraph(scanner.graph, std::max(fileBytes, json.size()), reason);
}

bool checkGlb(std::string_view bytes, std::string& reason, PassedOver& passedOver) {
  if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return true;  // the library refuses it
  // Both versions give the JSON's length at byte 12 and the JSON at byte 20:
  // the first in its header, the second as its first chunk.
  // A chunk's length is trusted by the library to size what it reads: none
  // may run past the end of the file.
  const std::uint32_t length = littleEndian32(bytes, 12);
  if (length > bytes.size() - 20) {
    reason = "its JSON runs past the end of the file";
    return false;
  }
  if (littleEndian32(bytes, 4) >= 2) {
    const std::size_t next = 20 + ((static_cast<std::size_t>(length) + 3) & ~std::size_t{3});
    if (next <= bytes.size() && bytes.size() - next >= 8 &&
        littleEndian32(bytes, next) > bytes.size() - next - 8) {
      reason = "its binary chunk runs past the end of the file";
      return false;
    }
  }
  return checkGltf(bytes.substr(20, length), reason, passedOver, bytes.size(), 20);
}
