// A scene's nodes as its file names them, before the model library unfolds them, and the
// check that they neither loop, nor nest too deep, nor unfold into too many nodes or corners.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Levels of nodes under nodes the library's recursion is given.
constexpr std::size_t deepestNodeTree = 256;
// Nodes once every node held twice is counted twice (the library copies it).
constexpr std::uint64_t largestNodeTree = 100000;

// The most face corners a scene file of fileBytes bytes may place: a 3,000,000 allowance
// and one more for each byte, never more than the importer takes at all. A model shared
// by many nodes is placed at each, so time and memory stay in step with the file's size.
std::uint64_t mostCornersFrom(std::size_t fileBytes);

struct NodeGraph {
  // For each node, the nodes it holds (an index past the end is the library's to tell).
  std::vector<std::vector<std::size_t>> children;
  // For each node (or none at all), the face corners of the meshes placed at it.
  std::vector<std::uint64_t> corners;
  // The scenes' root entries, a node listed twice counted twice. The nodes no node
  // holds are counted as roots too, and the larger of the two totals is judged.
  std::vector<std::size_t> roots;
};

// False with the reason when the nodes hold one another in a loop, nest deeper than
// deepestNodeTree, or unfold into more than largestNodeTree nodes or more than
// mostCornersFrom(fileBytes) corners. Takes time and memory in step with the graph.
bool checkNodeGraph(const NodeGraph& graph, std::size_t fileBytes, std::string& reason);
