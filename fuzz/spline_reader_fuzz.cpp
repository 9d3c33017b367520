// Fuzz target: the spline reader on any bytes, then the camera evaluated over the whole path.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/camera_path.h"
#include "app/spline_reader.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}

// Every value a key holds was read as a finite float, zero or normal.
bool readable(float value) { return value == 0.0f || std::isnormal(value); }

void checkKeys(const CameraPath& path, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    for (const float* channel : {path.x, path.y, path.z, path.roll, path.pitch, path.yaw}) {
      require(readable(channel[i]));
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  cameraPath = CameraPath{};
  const SplineReadResult result = parseCameraPath(in, cameraPath);
  require(result.keyCount == cameraPath.keyCount && cameraPath.keyCount <= cameraPathCapacity);
  if (!result.ok) {
    require(result.failedKey >= 0 && result.failedKey < result.keyCount);
    checkKeys(cameraPath, result.failedKey);
    require(!splineReadErrorMessage(result).empty());
    require(result.failedLine >= 1 && !result.problem.empty());
    require(!splineReadProblem(result, "data/quorvane.spl").empty());
    return 0;
  }
  checkKeys(cameraPath, cameraPath.keyCount);
  // Play mode's walk along the path: every frame's camera, to the end.
  for (float t = 1.0f; !pathHasEnded(t); t += 0.04f) {
    setCameraFromPath(t);
    (void)inBumpWindow(t);
  }
  return 0;
}
