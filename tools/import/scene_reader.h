// Reads glTF/GLB, STL, PLY, FBX and COLLADA models through Debian's assimp library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "import_mesh.h"

// The model formats read through the library, by file name extension.
bool isSceneFormat(std::string_view extension);

// The largest file the scene reader takes (a model file, or a file it names,
// such as a glTF buffer), and the most face corners it places.
constexpr std::size_t largestSceneFile = std::size_t{256} << 20;
constexpr std::size_t mostPlacedCorners = std::size_t{1} << 25;

// Reads the scene at path (a regular file no larger than largestSceneFile)
// into model: every mesh placed by its node's transform, each placement once,
// positions that coincide exactly joined into one, faces of fewer than three
// corners (points, lines) left out. An error has no line: line 0.
bool readSceneFile(const std::string& path, PolygonModel& model, ImportError& error);

// The same on bytes already in memory, read as a file of the given extension
// that can name no other file.
bool readSceneBytes(std::string_view bytes, std::string_view extension, PolygonModel& model,
                    ImportError& error);
