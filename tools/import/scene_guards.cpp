// The check that goes with each format read through the library.
#include "scene_guards.h"

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] >= 'A' && a[i] <= 'Z' ? a[i] + 32 : a[i]) != b[i]) return false;
  return true;
}

}  // namespace

bool checkSceneFile(std::string_view bytes, std::string_view extension, std::string& reason) {
  if (sameIgnoringCase(extension, "ply")) return checkPly(bytes, reason);
  // The glTF reader tells JSON from binary by the first bytes, not the name.
  if (sameIgnoringCase(extension, "gltf") || sameIgnoringCase(extension, "glb"))
    return bytes.substr(0, 4) == "glTF" ? checkGlb(bytes, reason) : checkGltf(bytes, reason);
  if (sameIgnoringCase(extension, "dae")) return checkCollada(bytes, reason);
  if (sameIgnoringCase(extension, "fbx")) return checkFbx(bytes, reason);
  return true;
}
