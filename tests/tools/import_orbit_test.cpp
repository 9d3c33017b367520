// quorvane-import --orbit: the path it writes keeps the model in view in every frame, and loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/camera_path.h"
#include "app/frame_loop.h"
#include "app/scene.h"
#include "app/spline_reader.h"
#include "effects/bump_maps.h"
#include "model_shapes.h"
#include "state/scene_state.h"
#include "support/run_program.h"
#include "support/shipped_data.h"

namespace fs = std::filesystem;

namespace {

constexpr double pi = 3.14159265358979323846;

struct OrbitCase {
  const char* model;
  const char* seconds;
};
void PrintTo(const OrbitCase& c, std::ostream* out) { *out << c.model << " " << c.seconds; }

std::string modelObj(const std::string& name) {
  for (const ModelShape& shape : modelShapes())
    if (name == shape.name) return shape.obj;
  if (name == "square") return "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nf 1 2 3 4\n";
  // A long thin rod with a knob: most of it far from the middle.
  if (name == "rod")
    return "v -4 0 -0.1\nv 4 0 -0.1\nv 4 0.2 0.1\nv -4 0.2 0.1\nv 4 3 0\nf 1 2 3 4\nf 2 5 3\n";
  throw std::invalid_argument(name);
}

// The camera's six fields at path parameter t.
Camera cameraAt(float t) {
  setCameraFromPath(t);
  return camera;
}

class Orbit : public ::testing::TestWithParam<OrbitCase> {
 protected:
  void SetUp() override {
    ::setenv("QUORVANE_DISPLAY", "none", 1);
    ::unsetenv("QUORVANE_CAPTURE");
    ASSERT_TRUE(copyShippedDataSet(folder_.path()));
    folder_.write("model.obj", modelObj(GetParam().model));
    const RunResult run = runProgram(
        {QUORVANE_IMPORT_EXE, "--orbit", GetParam().seconds, "model.obj", "data/quorvane.x"},
        folder_.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream spline(folder_ / "data/quorvane.spl");
    ASSERT_TRUE(parseCameraPath(spline, cameraPath).ok);
  }
  TemporaryWorkingFolder folder_;  // the program's data/ paths land in it
};

// Played as the program plays it (the mesh turning each frame), every vertex of the model
// projects inside the screen in every frame, in front of the camera.
TEST_P(Orbit, KeepsTheWholeModelInViewInEveryFrame) {
  bumpFrameIndex = 0;
  initScene();
  float t = startPlayPath();
  std::uint64_t frame = 0;
  int outside = 0;
  for (; drawNextPlayFrame(t) && outside < 5; ++frame) {
    for (const MeshVertex& v : meshes[0].viewVertices) {
      const bool inView = v.z > 0.0f && v.screenX >= 1.0f && v.screenX <= 319.0f &&
                          v.screenY >= 1.0f && v.screenY <= 199.0f;
      if (!inView && ++outside <= 5)
        ADD_FAILURE() << "frame " << frame << ": a vertex at (" << v.screenX << ", " << v.screenY
                      << "), depth " << v.z;
      if (!inView) break;
    }
  }
  shutdownScene();
  // As long as asked, to the nearest whole stretch of 25 frames.
  EXPECT_NEAR(static_cast<double>(frame) / 70.086, std::atof(GetParam().seconds), 12.5 / 70.086);
}

// A level horizon at every key, and a loop: from the last frame to the first the camera moves
// on along the circle as from one frame to the next anywhere on the path (a step and a turn of
// its yaw, a whole turn on, within those between frames; the same height and pitch).
TEST_P(Orbit, IsALevelLoopWhoseLastFrameMeetsItsFirst) {
  ASSERT_GE(cameraPath.keyCount, playablePathKeys);
  for (int k = 0; k < cameraPath.keyCount; ++k) EXPECT_EQ(cameraPath.roll[k], 0.0f) << k;

  std::vector<Camera> frames;
  for (float t = 1.0f; !pathHasEnded(t); t += 0.04f) frames.push_back(cameraAt(t));  // as play
  ASSERT_GT(frames.size(), 2u);
  const auto step = [](const Camera& a, const Camera& b) {
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y,
                      static_cast<double>(b.z) - a.z);
  };
  double leastStep = 1e9, mostStep = 0.0, leastTurn = 1e9, mostTurn = -1e9;
  for (std::size_t f = 1; f < frames.size(); ++f) {
    leastStep = std::min(leastStep, step(frames[f - 1], frames[f]));
    mostStep = std::max(mostStep, step(frames[f - 1], frames[f]));
    leastTurn = std::min(leastTurn, static_cast<double>(frames[f].yaw - frames[f - 1].yaw));
    mostTurn = std::max(mostTurn, static_cast<double>(frames[f].yaw - frames[f - 1].yaw));
  }
  const Camera &first = frames.front(), &last = frames.back();
  const double closingStep = step(last, first);
  const double closingTurn = first.yaw + 2.0 * pi - last.yaw;
  EXPECT_GE(closingStep, leastStep * 0.995);
  EXPECT_LE(closingStep, mostStep * 1.005);
  EXPECT_GE(closingTurn, leastTurn * 0.995);
  EXPECT_LE(closingTurn, mostTurn * 1.005);
  EXPECT_GT(leastTurn, 0.0);
  EXPECT_NEAR(last.y, first.y, 1e-4);
  EXPECT_NEAR(last.pitch, first.pitch, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Models, Orbit,
                         ::testing::Values(OrbitCase{"truck", "10"}, OrbitCase{"duck", "2.9"},
                                           OrbitCase{"torus", "69.9"}, OrbitCase{"square", "24.6"},
                                           OrbitCase{"rod", "5.5"}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.model) + info.param.seconds;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name + "s";
                         });

// The orbit is written with the object and its maps, as one data set; without --orbit the path
// beside the object is left as it was.
TEST(OrbitFile, WrittenOnlyWhenAsked) {
  const TemporaryFolder folder;
  folder.write("data/quorvane.spl", "the path before\n");
  folder.write("duck.obj", duckObj());
  RunResult run =
      runProgram({QUORVANE_IMPORT_EXE, "duck.obj", "data/quorvane.x"}, folder.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readWholeFile(folder / "data/quorvane.spl"), "the path before\n");
  run = runProgram({QUORVANE_IMPORT_EXE, "--orbit", "7.5", "duck.obj", "data/quorvane.x"},
                   folder.path().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::ifstream spline(folder / "data/quorvane.spl");
  CameraPath path{};
  ASSERT_TRUE(parseCameraPath(spline, path).ok);
  EXPECT_EQ(path.keyCount, 21 + 4);  // 7.5 s: 525.6 frames, 21 stretches of 25
  run = runProgram({QUORVANE_IMPORT_EXE, "--orbit", "70", "duck.obj", "data/quorvane.x"},
                   folder.path().string());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1),
            "quorvane-import: --orbit takes a length in seconds from 2.9 to 69.9, not '70'\n");
}

}  // namespace
