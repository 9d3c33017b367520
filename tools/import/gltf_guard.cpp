// glTF JSON checked before the library reads it: its nesting, and a node tree that is neither
// too deep for the library's recursion, nor one that unfolds into too many nodes, nor a loop.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scene_guards.h"

namespace {

constexpr int deepestNesting = 64;                 // of arrays and objects in the JSON
constexpr std::size_t deepestNodeTree = 256;       // levels of nodes under nodes
constexpr std::uint64_t largestNodeTree = 100000;  // nodes once shared ones are repeated

// Reads just enough JSON to find each node's children: every value is
// checked for its form and nesting but kept only where it names a child.
class NodeScanner {
 public:
  explicit NodeScanner(std::string_view text) : text_(text) {}

  // Fills children: for each node (by index, or by id in the first glTF), the nodes it holds.
  bool scan(std::string& reason) {
    if (!space() || text_[pos_] != '{') return true;  // not an object: the library refuses it
    ++pos_;
    members(1, [&](std::string_view key) { return key == "nodes" ? nodeList() : value(1); });
    // JSON that does not hold together is the library's to refuse; only a
    // fault found here refuses it now.
    reason = reason_;
    return reason_.empty();
  }

  std::vector<std::vector<std::size_t>> children;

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
    if (depth > deepestNesting) return fail("its JSON nests deeper than 64 levels");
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
    if (depth > deepestNesting) return fail("its JSON nests deeper than 64 levels");
    if (space() && text_[pos_] == ']') return ++pos_, true;
    for (std::size_t i = 0;; ++i) {
      if (!onItem(i)) return false;
      if (!space()) return false;
      if (text_[pos_] == ']') return ++pos_, true;
      if (text_[pos_++] != ',') return false;
    }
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
  // One node's members: its children kept, as indices or (first glTF) ids.
  bool node(std::size_t index) {
    if (!space() || text_[pos_] != '{') return value(2);
    ++pos_;
    return members(3, [&](std::string_view key) {
      if (key != "children") return value(3);
      if (!space() || text_[pos_] != '[') return value(3);
      ++pos_;
      return items(4, [&](std::size_t) {
        if (!space()) return false;
        if (text_[pos_] == '"') {
          std::string_view id;
          if (!string(id)) return false;
          pendingIds_.emplace_back(index, id);
          return true;
        }
        const std::size_t start = pos_;
        std::uint64_t child = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
          if (child < (std::uint64_t{1} << 40))
            child = child * 10 + static_cast<std::uint64_t>(text_[pos_] - '0');
          ++pos_;
        }
        if (pos_ == start) return value(4);
        children[index].push_back(static_cast<std::size_t>(child));
        return true;
      });
    });
  }
  bool nodeList() {
    if (!space()) return false;
    if (text_[pos_] == '[') {
      ++pos_;
      return items(2, [&](std::size_t i) {
        children.resize(i + 1);
        return node(i);
      });
    }
    if (text_[pos_] == '{') {  // the first glTF: nodes by id
      ++pos_;
      const bool ok = members(2, [&](std::string_view id) {
        ids_.emplace(id, children.size());
        children.emplace_back();
        return node(children.size() - 1);
      });
      for (const auto& [parent, id] : pendingIds_) {
        const auto at = ids_.find(id);
        if (at != ids_.end()) children[parent].push_back(at->second);
      }
      return ok;
    }
    return value(1);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string reason_;
  std::unordered_map<std::string_view, std::size_t> ids_;
  std::vector<std::pair<std::size_t, std::string_view>> pendingIds_;
};

// Depth and unfolded size of the tree under every node, without recursion.
bool checkNodeTree(const std::vector<std::vector<std::size_t>>& children, std::string& reason) {
  const std::size_t n = children.size();
  enum : std::uint8_t { unseen, open, done };
  std::vector<std::uint8_t> state(n, unseen);
  std::vector<std::size_t> depth(n, 1);
  std::vector<std::uint64_t> size(n, 1);
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // node, next child
  for (std::size_t root = 0; root < n; ++root) {
    if (state[root] != unseen) continue;
    stack.push_back({root, 0});
    state[root] = open;
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < children[node].size()) {
        const std::size_t child = children[node][next++];
        if (child >= n) continue;  // the library tells a child that is not there
        if (state[child] == open) {
          reason = "its nodes hold one another in a loop";
          return false;
        }
        if (state[child] == unseen) {
          state[child] = open;
          stack.push_back({child, 0});
        }
        continue;
      }
      const std::size_t finished = node;
      stack.pop_back();
      state[finished] = done;
      for (std::size_t child : children[finished]) {
        if (child >= n) continue;
        depth[finished] = std::max(depth[finished], depth[child] + 1);
        size[finished] = std::min(largestNodeTree + 1, size[finished] + size[child]);
      }
      if (depth[finished] > deepestNodeTree) {
        reason = "its node tree is deeper than " + std::to_string(deepestNodeTree) + " levels";
        return false;
      }
      if (size[finished] > largestNodeTree) {
        reason =
            "its node tree unfolds into more than " + std::to_string(largestNodeTree) + " nodes";
        return false;
      }
    }
  }
  // And all the trees together, from the nodes no node holds.
  std::vector<bool> held(n, false);
  for (const auto& list : children)
    for (std::size_t child : list)
      if (child < n) held[child] = true;
  std::uint64_t total = 0;
  for (std::size_t node = 0; node < n; ++node)
    if (!held[node]) total = std::min(largestNodeTree + 1, total + size[node]);
  if (total > largestNodeTree) {
    reason = "its node trees unfold into more than " + std::to_string(largestNodeTree) + " nodes";
    return false;
  }
  return true;
}

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 4; k-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

}  // namespace

bool checkGltf(std::string_view json, std::string& reason) {
  NodeScanner scanner(json);
  if (!scanner.scan(reason)) return false;
  return checkNodeTree(scanner.children, reason);
}

bool checkGlb(std::string_view bytes, std::string& reason) {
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
  return checkGltf(bytes.substr(20, length), reason);
}
