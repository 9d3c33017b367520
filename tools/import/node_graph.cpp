// The node graph check, depth first without recursion: loops, depth, and unfolded totals.
#include "node_graph.h"

#include <algorithm>
#include <utility>

#include "scene_reader.h"

namespace {

// a + b, held at cap: a total past the cap only needs to be known to be past it.
std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b, std::uint64_t cap) {
  // The first test keeps cap - a from wrapping, and the sum is formed only when it stays below
  // cap. With cap 100001, a 60000 and b 50000, b reaches the remaining 40001, so the result is
  // 100001.
  return a >= cap || b >= cap - a ? cap : a + b;
}

constexpr std::uint64_t heldCorners = std::uint64_t{1} << 62;

}  // namespace

// A file of 1,000,000 bytes may place 4,000,000 corners, unless mostPlacedCorners is lower.
std::uint64_t mostCornersFrom(std::size_t fileBytes) {
  return std::min<std::uint64_t>(mostPlacedCorners, 3000000 + std::uint64_t{fileBytes});
}

bool checkNodeGraph(const NodeGraph& graph, std::size_t fileBytes, std::string& reason) {
  const auto& children = graph.children;
  const std::size_t n = children.size();
  // An open node is on the stack with its children still being walked; a done node has its final
  // depth, size and corners.
  enum : std::uint8_t { unseen, open, done };
  std::vector<std::uint8_t> state(n, unseen);
  std::vector<std::size_t> depth(n, 1);
  std::vector<std::uint64_t> size(n, 1);
  std::vector<std::uint64_t> corners(n, 0);
  // Nodes beyond the end of graph.corners keep a count of zero.
  for (std::size_t i = 0; i < n && i < graph.corners.size(); ++i)
    corners[i] = std::min(graph.corners[i], heldCorners);
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // node, next child
  for (std::size_t root = 0; root < n; ++root) {
    if (state[root] != unseen) continue;
    stack.push_back({root, 0});
    state[root] = open;
    while (!stack.empty()) {
      // These refer into the stack, so the push below may leave them dangling: next is advanced
      // and child copied before it, and neither reference is used after it.
      auto& [node, next] = stack.back();
      if (next < children[node].size()) {
        const std::size_t child = children[node][next++];
        if (child >= n) continue;
        // An open child is the node itself or one above it on the current path. A done child is
        // merely shared, and its totals are reused without a second walk.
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
      // Every valid child is done by now. One listed twice is added twice: a node holding the same
      // leaf two times gets depth 2 and size 3.
      for (std::size_t child : children[finished]) {
        if (child >= n) continue;
        depth[finished] = std::max(depth[finished], depth[child] + 1);
        // One past the limit is enough to fail the test below. If each level holds the next one
        // twice, 16 levels give 65535 nodes and pass, while 17 give 131071 and are refused.
        size[finished] = saturatingSum(size[finished], size[child], largestNodeTree + 1);
        corners[finished] = saturatingSum(corners[finished], corners[child], heldCorners);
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
  // All the trees together: from the scenes' roots, and from the nodes no node holds.
  std::vector<bool> held(n, false);
  for (const auto& list : children)
    for (std::size_t child : list)
      if (child < n) held[child] = true;
  // Trees that pass singly can still be too many together, such as two of 60000 nodes.
  std::uint64_t fromScenes = 0, fromTops = 0, cornersFromScenes = 0, cornersFromTops = 0;
  for (std::size_t root : graph.roots)
    if (root < n) {
      fromScenes = saturatingSum(fromScenes, size[root], largestNodeTree + 1);
      cornersFromScenes = saturatingSum(cornersFromScenes, corners[root], heldCorners);
    }
  for (std::size_t node = 0; node < n; ++node)
    if (!held[node]) {
      fromTops = saturatingSum(fromTops, size[node], largestNodeTree + 1);
      cornersFromTops = saturatingSum(cornersFromTops, corners[node], heldCorners);
    }
  if (std::max(fromScenes, fromTops) > largestNodeTree) {
    reason = "its node trees unfold into more than " + std::to_string(largestNodeTree) + " nodes";
    return false;
  }
  const std::uint64_t placed = std::max(cornersFromScenes, cornersFromTops);
  const std::uint64_t most = mostCornersFrom(fileBytes);
  if (placed > most) {
    reason = "its nodes place " + (placed == heldCorners ? "over 2^62" : std::to_string(placed)) +
             " face corners, more than the importer takes from a file of " +
             std::to_string(fileBytes) + " bytes (" + std::to_string(most) + ")";
    return false;
  }
  return true;
}
