// Checks made on a model file before the model library reads it, against the faults of files
// that make it run out of memory, out of stack, past its arrays or round in circles.
#pragma once

#include <string>
#include <string_view>

// Each returns false with the reason when the file is refused. A file they
// cannot make sense of is left to the library to refuse, where that is safe.

// PLY: a header that ends, element and list counts that fit in the file.
bool checkPly(std::string_view bytes, std::string& reason);

// glTF (the JSON of a .gltf, or of a .glb's first chunk): nesting depth, that
// of extras and extensions, the node graph (checkNodeGraph, fileBytes the whole
// file's size), skins whose matrices the library can read.
bool checkGltf(std::string_view json, std::string& reason, std::size_t fileBytes = 0);
bool checkGlb(std::string_view bytes, std::string& reason);

// COLLADA: every accessor within the array it reads, index lists of numbers only,
// elements nested no deeper than the library's recursion takes, and the node graph
// (nested nodes and instance_node, checkNodeGraph) with the geometry each places.
bool checkCollada(std::string_view bytes, std::string& reason);

// Binary FBX: a node structure that holds together and arrays that cannot
// inflate beyond what their compressed bytes can hold.
bool checkFbx(std::string_view bytes, std::string& reason);

// The check for a file of the given extension (any case); true for formats without one.
bool checkSceneFile(std::string_view bytes, std::string_view extension, std::string& reason);
