// Checks made on a model file before the model library reads it, against the faults of files
// that make it run out of memory, out of stack, past its arrays or round in circles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Each returns false with the reason when the file is refused. A file they
// cannot make sense of is left to the library to refuse, where that is safe.

// PLY: a header that ends, element and list counts that fit in the file.
bool checkPly(std::string_view bytes, std::string& reason);

// Byte ranges of a file that the library is given blank (as "{}" and spaces): values
// it would read for hours and the importer never uses.
struct ByteRange {
  std::size_t begin, end;
};
using PassedOver = std::vector<ByteRange>;

// glTF (the JSON of a .gltf, or of a .glb's first chunk, which lies at offset in
// the file of fileBytes bytes): nesting depth, the node graph (checkNodeGraph),
// skins whose matrices the library can read. The extras and extensions of nodes
// and scenes are added to passedOver.
bool checkGltf(std::string_view json, std::string& reason, PassedOver& passedOver,
               std::size_t fileBytes = 0, std::size_t offset = 0);
bool checkGlb(std::string_view bytes, std::string& reason, PassedOver& passedOver);

// COLLADA: every accessor within the array it reads, index lists of numbers only,
// elements nested no deeper than the library's recursion takes, and the node graph
// (nested nodes and instance_node, checkNodeGraph) with the geometry each places.
bool checkCollada(std::string_view bytes, std::string& reason);

// Binary FBX: a node structure that holds together and arrays that cannot
// inflate beyond what their compressed bytes can hold.
bool checkFbx(std::string_view bytes, std::string& reason);

// The check for a file of the given extension (any case); true for formats without one.
// What the library is to be given blank is added to passedOver.
bool checkSceneFile(std::string_view bytes, std::string_view extension, std::string& reason,
                    PassedOver& passedOver);
