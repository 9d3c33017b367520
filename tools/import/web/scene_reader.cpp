// The page's importer reads OBJ only: the model library behind the other formats is native.
#include "scene_reader.h"

#include <cstddef>

// Recognises six scene extensions in either letter case, yet both readers refuse all input: they
// set error, leave the model untouched and return false.
bool isSceneFormat(std::string_view extension) {
  for (std::string_view known : {"gltf", "glb", "stl", "ply", "fbx", "dae"}) {
    // Equal lengths keep extension[i] in range below; ".glb" with its dot does not match.
    if (extension.size() != known.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < known.size(); ++i) {
      const char c = extension[i];
      same = same && (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == known[i];
    }
    if (same) return true;
  }
  return false;
}

bool readSceneFile(const std::string&, PolygonModel&, ImportError& error) {
  error = {0, "this format is read by the native importer only; the page reads OBJ"};
  return false;
}

// Refuses without looking at the bytes, so even empty input gets this error.
bool readSceneBytes(std::string_view, std::string_view, PolygonModel&, ImportError& error) {
  error = {0, "this format is read by the native importer only; the page reads OBJ"};
  return false;
}
