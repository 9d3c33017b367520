// The checks that go with a file: those of the format its name gives, and those of every format
// whose signature its first bytes carry, since the library offers a file that the reader of its
// name's format refuses to the other readers, which know it by its content.
#include "scene_guards.h"

#include <string>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

// Whether token (lower case) is among the first bytes, in any case.
bool headerHolds(std::string_view bytes, std::string_view token, std::size_t within) {
  std::string head(bytes.substr(0, within));
  for (char& c : head) c = lower(c);
  return head.find(token) != std::string::npos;
}

std::string_view afterSpace(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() &&
         (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r'))
    ++i;
  return bytes.substr(i);
}

}  // namespace

bool checkSceneFile(std::string_view bytes, std::string_view extension, std::string& reason,
                    PassedOver& passedOver) {
  const std::string_view start = afterSpace(bytes);
  const bool ply =
      sameIgnoringCase(extension, "ply") || sameIgnoringCase(bytes.substr(0, 3), "ply");
  // The glTF reader tells JSON from binary by the first bytes, not the name.
  const bool glb = bytes.substr(0, 4) == "glTF";
  const bool gltf = !glb && (sameIgnoringCase(extension, "gltf") ||
                             sameIgnoringCase(extension, "glb") || start.substr(0, 1) == "{");
  const bool collada = sameIgnoringCase(extension, "dae") || headerHolds(bytes, "<collada", 1024);
  const bool fbx = sameIgnoringCase(extension, "fbx") || headerHolds(bytes, "fbx", 256);
  return (!ply || checkPly(bytes, reason)) && (!glb || checkGlb(bytes, reason, passedOver)) &&
         (!gltf || checkGltf(bytes, reason, passedOver, bytes.size())) &&
         (!collada || checkCollada(bytes, reason)) && (!fbx || checkFbx(bytes, reason));
}
