// Fuzz target: the importer's scene reader (the checks before the model library, the library,
// and the scene gathered from what it gives) on any bytes; the first byte picks the format.
#include <array>
#include <cstdint>
#include <string_view>

#include "imported_model_checks.h"
#include "scene_reader.h"

namespace {
constexpr std::array<std::string_view, 6> formats = {"gltf", "glb", "stl", "ply", "fbx", "dae"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view extension = formats[data[0] % formats.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  PolygonModel model;
  ImportError error;
  if (!readSceneBytes(bytes, extension, model, error)) {
    require(error.line == 0 && !error.reason.empty());
    require(error.reason.find('\n') == std::string::npos);
    return 0;
  }
  checkImport(model, 1 + static_cast<std::int64_t>(size % 64));
  return 0;
}
