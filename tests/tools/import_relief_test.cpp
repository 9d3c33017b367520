// quorvane-import's height maps: an imported model is lit through its own relief, never the face's.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model_shapes.h"
#include "support/folder_snapshot.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/shipped_data.h"

namespace fs = std::filesystem;

namespace {

const char* const mapNames[] = {"bumpmap.raw", "bump1.raw", "bump2.raw", "bump3.raw"};
const std::string flatMap(65536, '\0');

// A data set as a user has it before importing: the shipped files, the face's maps among them.
void makeShippedDataSet(const TemporaryFolder& folder) {
  ASSERT_TRUE(copyShippedDataSet(folder.path()));
  fs::copy_file(shippedDataPath("quorvane.spl"), folder / "data/quorvane.spl");
}

RunResult importInto(const TemporaryFolder& folder, const ModelShape& shape,
                     std::vector<std::string> options) {
  folder.write(std::string(shape.name) + ".obj", shape.obj);
  options.insert(options.begin(), QUORVANE_IMPORT_EXE);
  options.push_back(std::string(shape.name) + ".obj");
  options.push_back("data/quorvane.x");
  return runProgram(options, folder.path().string());
}

// Frames 399 and 400 of the shipped path (the second bump frame added on the way) as the
// program captures them in folder.
std::vector<std::vector<std::uint32_t>> capturedFrames(const TemporaryFolder& folder) {
  const RunResult run = runProgram(
      {QUORVANE_EXE}, folder.path().string(), "",
      {{"QUORVANE_FRAMES", "399-400"}, {"QUORVANE_CAPTURE", (folder / "frames").string()}});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::vector<std::uint32_t>> frames;
  for (const char* name : {"frame-00000.png", "frame-00001.png"}) {
    const auto image = readPng((folder / "frames" / name).string());
    EXPECT_TRUE(image) << name;
    if (image) frames.push_back(image->pixels);
  }
  fs::remove_all(folder / "frames");
  return frames;
}

void writeMaps(const TemporaryFolder& folder, const std::string& bytes) {
  for (const char* name : mapNames) folder.write(std::string("data/") + name, bytes);
}

struct ReliefCase {
  const char* model;
  std::vector<std::string> options;
};

void PrintTo(const ReliefCase& c, std::ostream* out) { *out << c.model; }

class ImportedRelief : public ::testing::TestWithParam<ReliefCase> {};

const ModelShape& shapeNamed(const std::string& name) {
  static const std::vector<ModelShape> shapes = modelShapes();
  for (const ModelShape& shape : shapes)
    if (name == shape.name) return shape;
  throw std::invalid_argument(name);
}

// Imported over a data set that holds the face's maps, the model shows exactly the frames it
// shows with flat maps (the lights on its own shape), and not those of the face's relief.
TEST_P(ImportedRelief, FramesAreThoseOfFlatMapsNotTheFaces) {
  const TemporaryFolder folder;
  makeShippedDataSet(folder);
  const RunResult run = importInto(folder, shapeNamed(GetParam().model), GetParam().options);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* name : mapNames)
    EXPECT_EQ(readWholeFile(folder / "data" / name), flatMap) << name;
  const auto imported = capturedFrames(folder);

  writeMaps(folder, flatMap);
  EXPECT_EQ(capturedFrames(folder), imported) << "frames with flat maps";

  for (const char* name : mapNames)
    fs::copy_file(shippedDataPath(name), folder / "data" / name,
                  fs::copy_options::overwrite_existing);
  EXPECT_NE(capturedFrames(folder), imported) << "the face's relief does not show on this model";
}

INSTANTIATE_TEST_SUITE_P(Models, ImportedRelief,
                         ::testing::Values(ReliefCase{"truck", {}}, ReliefCase{"duck", {}},
                                           ReliefCase{"torus", {"--relief", "plain"}}),
                         [](const auto& info) {
                           return std::string(info.param.model) +
                                  (info.param.options.empty() ? "ByDefault" : "AskedPlain");
                         });

// The face's relief only when asked: then the shipped maps, byte for byte, made afresh.
TEST(ImportRelief, FaceWhenAskedWritesTheShippedMaps) {
  const TemporaryFolder folder;
  fs::create_directories(folder / "data");
  writeMaps(folder, flatMap);
  const RunResult run = importInto(folder, shapeNamed("duck"), {"--relief", "face"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : mapNames)
    EXPECT_EQ(readWholeFile(folder / "data" / name), readWholeFile(shippedDataPath(name))) << name;
}

// The relief made from the shape: high over the ring of the torus, low in its hole and outside
// it; the animation frames flat. A flat model has no height, so its map is flat too.
TEST(ImportRelief, ShapeReliefFollowsTheModelsHeight) {
  const TemporaryFolder folder;
  fs::create_directories(folder / "data");
  ASSERT_EQ(importInto(folder, shapeNamed("torus"), {"--relief", "shape"}).status, 0);
  const std::string base = readWholeFile(folder / "data/bumpmap.raw");
  ASSERT_EQ(base.size(), 65536u);
  const auto at = [&](int row, int column) {
    return static_cast<unsigned char>(base[static_cast<std::size_t>(row * 256 + column)]);
  };
  // The ring's middle lies 1/1.38 of the way from the centre to the rim (row 125 to 245).
  const int ring = 125 + static_cast<int>(120.0 / 1.38);
  EXPECT_GT(at(ring, 125), at(125, 125) + 60);
  EXPECT_GT(at(125, ring), at(0, 0) + 60);
  EXPECT_EQ(at(0, 0), 0);
  for (const char* name : {"bump1.raw", "bump2.raw", "bump3.raw"})
    EXPECT_EQ(readWholeFile(folder / "data" / name), flatMap) << name;

  const ModelShape square{"square", "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nf 1 2 3 4\n"};
  ASSERT_EQ(importInto(folder, square, {"--relief", "shape"}).status, 0);
  EXPECT_EQ(readWholeFile(folder / "data/bumpmap.raw"), flatMap);
}

// A data set is written whole or not at all: a map that cannot be replaced (a folder stands at
// its name) stops the import before any file, the object included, is touched.
TEST(ImportRelief, AMapThatCannotBeReplacedLeavesTheDataSetAsItWas) {
  const TemporaryFolder folder;
  makeShippedDataSet(folder);
  fs::remove(folder / "data/bump2.raw");
  fs::create_directories(folder / "data/bump2.raw");
  folder.write("truck.obj", boxTruckObj());
  const FolderSnapshot before = snapshotOf(folder.path());
  const RunResult run = importInto(folder, shapeNamed("truck"), {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "data/bump2.raw: not a regular file: the importer replaces only regular files\n");
  EXPECT_EQ(differences(before, snapshotOf(folder.path())), "");
}

}  // namespace
