// quorvane-import run for real: OBJ models read back through the demo's loader; bad input refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/mesh_loader.h"
#include "support/folder_snapshot.h"
#include "support/import_fixture.h"
#include "support/run_program.h"
#include "support/unprivileged_user.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_TEST_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QUORVANE_TEST_UNDER_ASAN)
// GCC announces AddressSanitizer through __SANITIZE_ADDRESS__ and Clang through __has_feature, so
// both are asked above. A constant instead of an #if around the tests keeps those tests compiled
// in every build; they skip themselves at run time.
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

namespace {

// Compared byte for byte with the end of the importer's error output, line end included, so a
// change to the options has to be made here too.
const std::string usageLine =
    "usage: quorvane-import [--up x|y|z|-x|-y|-z] [--max-triangles N] [--relief plain|shape|face]"
    " [--orbit SECONDS] INPUT OUTPUT\n";

// A square in the x-y plane, far from the origin, facing +z.
const std::string quadObj = R"(# a quad
v 3 5 3
v 7 5 3
v 7 9 3
v 3 9 3
f 1 2 3 4
)";

// A closed cube whose file normals are those of its sides.
const char* cubeObj = R"(v -1 -1 -1
v 1 -1 -1
v 1 1 -1
v -1 1 -1
v -1 -1 1
v 1 -1 1
v 1 1 1
v -1 1 1
vn 0 0 -1
vn 0 0 1
vn 0 -1 0
vn 0 1 0
vn -1 0 0
vn 1 0 0
g cube
usemtl grey
s off
f 1//1 4//1 3//1 2//1
f 5//2 6//2 7//2 8//2
f 1//3 2//3 6//3 5//3
f 4//4 8//4 7//4 3//4
f 1//5 5//5 8//5 4//5
f 2//6 3//6 7//6 6//6
)";

// Two quads side by side, named by negative indices in every corner form.
const char* negativeIndicesObj =
    "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\n"
    "vt 0 0\r\nvt 1 0\r\nvt 1 1\r\nvt 0 1\r\nvn 0 0 1\r\n"
    "f -4/-4/-1 -3/-3/-1 -2/-2/-1 -1/-1/-1\r\n"
    "v 2 0 0\r\nv 2 1 0\r\n"
    "f 2/2 -2/-3 -1/-2 3//1   # mixed forms\r\n";

// A concave seven-sided outline (two notches in its top): a fan from its
// first corner would put a triangle outside it.
const char* heptagonObj = R"(v 0 0 0
v 4 0 0
v 4 3 0
v 3 1 0
v 2 3 0
v 1 1 0
v 0 3 0
f 1 2 3 4 5 6 7
)";

// A low house-shaped tent, y up: its roof point at the top (+y), its middle
// raised towards the viewer (+z). The same model z up, as exporters of that
// convention write it: (x, y, z) there is (x, -z, y) here.
std::string tentObj(bool zUp) {
  // The first five points run counter-clockwise round the rim as seen from +z; the sixth is the
  // raised middle. The tests address them by place: 1 is a right-hand corner, 3 the roof point, 5
  // the middle.
  const double points[6][3] = {{-2, -2, 0}, {2, -2, 0}, {2, 1, 0},
                               {0, 3, 0},   {-2, 1, 0}, {0, 0, 1}};
  std::string text = "o tent\n";
  for (const auto& p : points) {
    char line[64];
    // The roof point (0, 3, 0) is written as 0 -0 3 and the middle (0, 0, 1) as 0 -1 0. This is a
    // rotation, not a mirroring, so the same face lines serve both forms.
    if (zUp)
      std::snprintf(line, sizeof line, "v %g %g %g\n", p[0], -p[2], p[1]);
    else
      std::snprintf(line, sizeof line, "v %g %g %g\n", p[0], p[1], p[2]);
    text += line;
  }
  // Five triangles fan out from the middle, number 6 in the file's count from one. Each follows
  // the rim's direction, so all of them face +z.
  return text + "f 1 2 6\nf 2 3 6\nf 3 4 6\nf 4 5 6\nf 5 1 6\n";
}

// The counts are those of the loaded mesh, whose faces are triangles: a polygon of k corners gives
// k - 2. The cube's six quads make 12, the seven-sided outline makes 5.
struct ImportCase {
  const char* name;
  std::string obj;
  std::vector<std::string> options;
  int vertexCount, faceCount;
  bool flat;  // no thickness: lies in the x-z plane at full radius
  bool open;  // a surface with a front, which must face the camera
};

TEST(Import, ModelsLoadBackPlacedForTheDefaultCamera) {
  // The substr(9) drops the line "# a quad" with its line end, which puts the byte order mark
  // directly before the first v. If the mark were taken as part of that word, the first vertex
  // would be missing and the counts would not hold.
  const ImportCase cases[] = {
      {"quad", quadObj, {}, 4, 2, true, true},
      {"quad after a byte order mark",
       std::string("\xEF\xBB\xBF") + quadObj.substr(9),
       {},
       4,
       2,
       true,
       true},
      {"cube with normals", cubeObj, {}, 8, 12, false, false},
      {"negative indices", negativeIndicesObj, {}, 6, 4, true, true},
      {"seven-sided polygon", heptagonObj, {}, 7, 5, true, true},
      {"y-up tent", tentObj(false), {}, 6, 5, false, true},
      {"z-up tent", tentObj(true), {"--up", "z"}, 6, 5, false, true},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = importAndLoad(c.obj, c.options);
    // An ASSERT leaves the whole test, so after a wrong count the remaining cases are not run.
    ASSERT_EQ(mesh.vertexCount, c.vertexCount);
    ASSERT_EQ(mesh.faceCount, c.faceCount);

    expectPlacedForTheDefaultCamera(mesh, c.flat);
    // The closed cube has sides facing every way, so this check would mean nothing for it.
    if (c.open) expectFacingTheCamera(mesh);
  }
}

TEST(Import, CubeNormalsPointOutOfItsCornersLikeItsPositions) {
  const Mesh mesh = importAndLoad(cubeObj);
  // Each corner is named with three different normals, 24 pairs in all, yet 8 vertices are
  // expected: corners that share a position stay one vertex, and their normals are combined.
  ASSERT_EQ(mesh.vertexCount, 8);
  for (const MeshVertex& v : mesh.modelVertices) {
    const float p[3] = {v.x, v.y, v.z}, n[3] = {v.nx, v.ny, v.nz};
    for (int k = 0; k < 3; ++k) {
      // Three perpendicular unit normals add up to (±1, ±1, ±1), whose length is the square root
      // of 3. Each component of the combined unit normal is therefore 1/1.73205 = 0.57735 in size.
      EXPECT_NEAR(std::fabs(n[k]), 0.57735, 1e-5);
      // Comparing signs works because the placed cube lies around the origin: on each axis a
      // corner's normal must point to the side the corner is on.
      EXPECT_EQ(n[k] > 0, p[k] > 0) << "axis " << k;
    }
  }
}

// A big triangle facing one way and a small one folded off its edge: the
// normals on the shared edge lean towards the big one by the ratio of areas.
TEST(Import, ComputedNormalsAreWeightedByArea) {
  // The file gives no normals, so the importer has to compute them. Points 1 and 2 are the shared
  // edge, which the second face runs along in the opposite direction, as neighbours in a
  // consistent surface do.
  const Mesh mesh = importAndLoad("v 0 0 0\nv 2 0 0\nv 0 6 0\nv 1 0 -1\nf 1 2 3\nf 2 1 4\n");
  ASSERT_EQ(mesh.vertexCount, 4);
  // Area 6 facing +z and area 1 facing -y in the file; lying down, those are -y and -z.
  for (int shared : {0, 1}) {
    const MeshVertex& v = mesh.modelVertices[shared];
    EXPECT_NEAR(v.nx, 0.0f, 1e-6);
    // The weighted sum is 6 · (0, -1, 0) + 1 · (0, 0, -1), so y/z is 6 whatever length the normal
    // is scaled to. Unweighted normals would give 1. A ratio cannot tell a normal from its
    // opposite; the two checks after the loop settle the direction.
    EXPECT_NEAR(v.ny / v.nz, 6.0, 1e-4);
  }
  EXPECT_NEAR(mesh.modelVertices[2].ny, -1.0f, 1e-6);
  EXPECT_NEAR(mesh.modelVertices[3].nz, -1.0f, 1e-6);
}

TEST(Import, ConcavePolygonIsCoveredExactlyOnce) {
  const Mesh mesh = importAndLoad(heptagonObj);
  ASSERT_EQ(mesh.faceCount, 5);
  // This sum is twice the enclosed area. In the file's own units its terms are 0, 12, -5, 7, -1, 3
  // and 0, which make 16 for an area of 8. It relies on the mesh keeping the vertices in file
  // order.
  double outline = 0.0;  // shoelace over the corners in file order, in x-z
  for (int i = 0; i < 7; ++i) {
    const MeshVertex& a = mesh.modelVertices[i];
    const MeshVertex& b = mesh.modelVertices[(i + 1) % 7];
    outline += double(a.x) * b.z - double(b.x) * a.z;
  }
  double covered = 0.0;
  for (const MeshFace& face : mesh.faces) {
    double n[3];
    areaNormal(mesh, face, n);
    // Taking the size of each triangle by itself makes overlaps and triangles outside the outline
    // add up instead of cancelling. A fan from the first corner would give 12 + 5 + 7 + 1 + 3 = 28
    // in file units, not 16.
    covered += std::fabs(n[1]);
  }
  // The outline's sign depends only on the direction in which the corners run in x-z, so it is
  // dropped before comparing.
  EXPECT_NEAR(covered, std::fabs(outline), 1e-5);
}

TEST(Import, UpAxisGivesTheSameMeshWithItsTopTowardsPlusZ) {
  const Mesh yUp = importAndLoad(tentObj(false));
  const Mesh zUp = importAndLoad(tentObj(true), {"--up", "z"});
  // The counts are asserted first because the byte comparisons below read the same length from
  // both meshes.
  ASSERT_EQ(yUp.vertexCount, 6);
  ASSERT_EQ(zUp.vertexCount, 6);
  ASSERT_EQ(yUp.faceCount, zUp.faceCount);
  // Comparing bytes is stricter than comparing values: the order of the vertices, the last bit of
  // each float and even the sign of a zero must agree between the two imports.
  EXPECT_EQ(std::memcmp(yUp.modelVertices.data(), zUp.modelVertices.data(), 6 * sizeof(MeshVertex)),
            0);
  EXPECT_EQ(std::memcmp(yUp.faces.data(), zUp.faces.data(), yUp.faces.size() * sizeof(MeshFace)),
            0);

  const Box box = boundingBox(yUp);
  // The file's +y becomes +z in the mesh and its +z becomes -y, so the roof has the highest z and
  // the middle, raised towards the viewer, the lowest y.
  EXPECT_EQ(yUp.modelVertices[3].z, box.high[2]) << "the roof point is the model's top";
  EXPECT_EQ(yUp.modelVertices[5].y, box.low[1]) << "the raised middle is nearest the camera";
  // A mirrored model would still pass the two checks above. Point 1 starts at x = 2, on the right,
  // and has to stay on the positive side.
  EXPECT_GT(yUp.modelVertices[1].x, 0.0f)
      << "the model's right must stay screen right, not mirrored";
}

// A wavy grid of 40 x 40 quads, 3,200 triangles.
std::string gridObj() {
  std::string text;
  const int n = 40;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      char line[80];
      std::snprintf(line, sizeof line, "v %d %d %.4f\n", i, j,
                    0.8 * std::sin(i * 0.4) * std::cos(j * 0.3));
      text += line;
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Numbers start at one and a row holds n + 1 = 41 points. For i = 0, j = 1 this gives a = 42
      // and the quad 42 43 84 83, counter-clockwise seen from +z.
      const int a = j * (n + 1) + i + 1;
      text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
    }
  return text;
}

TEST(Import, MeshAboveTheBudgetIsSimplifiedToFit) {
  for (int budget : {500, 2000}) {
    SCOPED_TRACE(budget);
    const Mesh mesh = importAndLoad(gridObj(), {"--max-triangles", std::to_string(budget)});
    EXPECT_LE(mesh.faceCount, budget);
    // The floor is 166 triangles for the budget of 500 and 666 for 2000, so a simplifier that
    // meets the budget by throwing nearly everything away fails here.
    EXPECT_GE(mesh.faceCount, budget / 3) << "simplified far more than needed";
    // The full radius is expected of the simplified mesh as well: vertices lost at the rim must
    // not leave the model smaller.
    EXPECT_NEAR(largestRadiusInXZ(mesh), 0.6, 1e-5);
    // Simplifying removes vertices, so every remaining face has to be renumbered; an index left
    // from before could point past the end.
    for (const MeshFace& face : mesh.faces)
      for (int k = 0; k < 3; ++k) ASSERT_LT(face.vertexIndex[k], mesh.vertexCount);
  }
  // The budget is inclusive: a model with exactly that many triangles is left whole.
  EXPECT_EQ(importAndLoad(gridObj(), {"--max-triangles", "3200"}).faceCount, 3200);
}

// What stands at the input's name: a file holding the text, nothing, or no file at all.
enum class InputKind { file, none, folder, fifo };

// The defaults let a row that is simply a file's text give only its name, the text and the
// message. With InputKind::none nothing is created, which serves both the missing file and a path
// outside the folder.
struct BadInputCase {
  const char* name;
  std::string obj;
  std::string err;
  InputKind kind = InputKind::file;
  std::string input = "in.obj";
};

TEST(Import, BadInputIsNamedByFileAndLineAndLeavesTheOutputAlone) {
  // Faults that show only once everything is read, such as no faces or no area, are reported at
  // the last line. The control character case passes its length, 18, because the text holds a zero
  // byte that would otherwise end the string.
  const BadInputCase cases[] = {
      {"missing file", "", "in.obj: cannot open: No such file or directory\n", InputKind::none},
      {"a folder", "", "in.obj: not a regular file\n", InputKind::folder},
      {"a FIFO, which must not be waited on", "", "in.obj: not a regular file\n", InputKind::fifo},
      {"an endless device", "", "/dev/zero: not a regular file\n", InputKind::none, "/dev/zero"},
      {"no faces", "# points only\nv 0 0 0\nv 1 0 0\n", "in.obj:3: no faces\n"},
      {"index past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
       "in.obj:4: vertex index 4 out of range (3 defined)\n"},
      {"negative index before the start", "v 0 0 0\nv 1 0 0\nv 0 1 0\n\nf -1 -2 -4\n",
       "in.obj:5: vertex index -4 out of range (3 defined)\n"},
      {"index zero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n",
       "in.obj:4: vertex index 0 out of range (3 defined)\n"},
      {"normal that was never given", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n",
       "in.obj:4: normal index 1 out of range (0 defined)\n"},
      {"not a number", "v 0 0 0\nv 1 zero 0\n", "in.obj:2: not a number: zero\n"},
      {"too few numbers, told before a bad one", "v 1 zero\n",
       "in.obj:1: vertex needs x, y and z\n"},
      {"control characters shown as ?", std::string("v 0 0 0\nv 1 \x01z\0 0\n", 18),
       "in.obj:2: not a number: ?z?\n"},
      {"nan", "v 0 0 0\nvn 0 nan 1\n", "in.obj:2: not a finite number: nan\n"},
      {"beyond the float range", "v 1e39 0 0\n", "in.obj:1: number out of range: 1e39\n"},
      {"a number too long to be one", "v 0 0 0\r\nv 0 0 " + std::string(300, '1') + "\r\n",
       "in.obj:2: word of more than 256 characters\n"},
      {"three corners at one point", "v 1 2 3\nv 1 2 3\nv 1 2 3\nf 1 2 3\n",
       "in.obj:4: no face has an area: the corners of every face lie on one point or one line\n"},
      {"faces along one line", "v 0 0 0\nv 1 1 1\nv 2 2 2\nv 3 3 3\nf 1 2 3\nf 2 4 3\n",
       "in.obj:6: no face has an area: the corners of every face lie on one point or one line\n"},
      {"two-corner face", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2\n",
       "in.obj:5: face has 2 vertices; a face needs at least 3\n"},
      {"last line without its line end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2",
       "in.obj:5: face has 2 vertices; a face needs at least 3\n"},
  };
  for (const BadInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    if (c.kind == InputKind::file) folder.write(c.input, c.obj);
    if (c.kind == InputKind::folder) std::filesystem::create_directory(folder / c.input);
    if (c.kind == InputKind::fifo) {
      // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
      // does here, so the importer must find out what it is before waiting on it.
      ASSERT_EQ(::mkfifo((folder / c.input).c_str(), 0600), 0);
    }
    folder.write("out.x", "the previous face\n");
    // Listed after the input and the old output are in place, so whatever the failed run leaves
    // behind, a temporary file or a height map, shows as a difference.
    const auto entriesBefore = folderEntries(folder);
    const RunResult run = runImport(folder, {c.input, "out.x"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(readWholeFile(folder / "out.x"), "the previous face\n");
    EXPECT_EQ(folderEntries(folder), entriesBefore);
  }
}

// Lines the importer does not read (a comment, a material library) are passed over
// without being held: a 128 MiB comment is read in a few MiB of heap.
TEST(Import, MemoryIsBoundedByTheModelNotByTheLongestLine) {
  if (underAddressSanitizer)
    GTEST_SKIP() << "a heap limit cannot hold under AddressSanitizer, whose shadow memory counts";
  TemporaryFolder folder;
  {
    // A sparse file: the comment's 128 MiB of zero bytes take no disk.
    std::ofstream out(folder / "long.obj", std::ios::binary);
    out << "v 0 0 0\nv 1 0 0\nv 0 1 0\n# ";
    // Seeking past the end and writing there leaves a hole that reads back as zero bytes, all of
    // them part of the comment begun by the # above.
    out.seekp(std::streamoff{128} << 20, std::ios::cur);
    // The line end closes the comment, and the only face comes after it, so the import succeeds
    // only if reading resumes correctly behind the long line.
    out << "\nf 1 2 3\n";
  }
  // Full paths are used because the child does not change its folder before starting the importer.
  const std::string input = (folder / "long.obj").string(), output = (folder / "face.x").string();
  const RunResult run = runInChild([&] {
    // The limit of 48 MiB is well under the 128 MiB line, so holding the line in memory would
    // fail. It is set in the child, where it carries over to the importer through execl and leaves
    // the test program itself unlimited.
    const rlimit heap{rlim_t{48} << 20, rlim_t{48} << 20};
    if (::setrlimit(RLIMIT_DATA, &heap) != 0) std::_Exit(125);
    ::execl(QUORVANE_IMPORT_EXE, QUORVANE_IMPORT_EXE, input.c_str(), output.c_str(),
            static_cast<char*>(nullptr));
    // Reached only when execl fails. _Exit is used because the child is a copy of the test program
    // and must not run its exit handlers; the differing statuses tell which step failed.
    std::_Exit(127);
  });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, output + ": 3 vertices, 1 triangles\n");
}

TEST(Import, OutputThatCannotBeWrittenFailsWithItsName) {
  TemporaryFolder folder;
  folder.write("in.obj", quadObj);
  const RunResult run = runImport(folder, {"in.obj", "missing/face.x"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "missing/face.x: cannot write: No such file or directory\n");
  // Neither the missing folder nor any height map may have been created on the way to the failure.
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"in.obj"});
}

TEST(Import, UsageErrorsGiveTheUsageLineAndStatus2) {
  // Options are also recognised after the two names, as the rows ending in an option without its
  // value show. The orbit time 1e1 would be ten to strtod, yet it is refused for its form.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"in.obj"},
      {"in.obj", "out.x", "more.x"},
      {"--up", "w", "in.obj", "out.x"},
      {"--max-triangles", "0", "in.obj", "out.x"},
      {"--max-triangles", "many", "in.obj", "out.x"},
      {"in.obj", "out.x", "--max-triangles"},
      {"--scale", "2", "in.obj", "out.x"},
      {"--relief", "bumpy", "in.obj", "out.x"},
      {"--orbit", "2.8", "in.obj", "out.x"},
      {"--orbit", "70", "in.obj", "out.x"},
      {"--orbit", "1e1", "in.obj", "out.x"},
      {"--orbit", "-5", "in.obj", "out.x"},
      {"in.obj", "out.x", "--orbit"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    TemporaryFolder folder;
    folder.write("in.obj", quadObj);
    const RunResult run = runImport(folder, args);
    EXPECT_EQ(run.status, 2);
    // Asserted because the subtraction in the next line would wrap round for a shorter text, and
    // substr would throw.
    ASSERT_GE(run.err.size(), usageLine.size());
    EXPECT_EQ(run.err.substr(run.err.size() - usageLine.size()), usageLine);
    // Two line ends mean exactly one line saying what is wrong, followed by the usage line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.x"));
  }
}

// What stands at the output's name before a run that must refuse it.
enum class OutputKind {
  // Needs no preparation, since in.obj is already there under its own name or as ./in.obj.
  input,
  symlinkToInput,
  hardLinkToInput,
  folderLinkingToInput,
  fifo,
  device
};

struct RefusedOutputCase {
  const char* name;
  std::string output;
  OutputKind kind;
  std::string err;
};

TEST(Import, OutputThatIsTheInputOrNotARegularFileIsRefusedTouchingNothing) {
  const std::string itself =
      ": is the input file in.obj: the importer never writes over its input\n";
  const std::string notRegular =
      ": not a regular file: the importer replaces only a regular file, or writes quorvane.x "
      "into a folder\n";
  const RefusedOutputCase cases[] = {
      {"the input's own name", "in.obj", OutputKind::input, "in.obj" + itself},
      {"the input by another path", "./in.obj", OutputKind::input, "./in.obj" + itself},
      {"a link to the input", "link.x", OutputKind::symlinkToInput, "link.x" + itself},
      {"a second name of the input", "hard.x", OutputKind::hardLinkToInput, "hard.x" + itself},
      {"a folder whose quorvane.x links to the input", "models/", OutputKind::folderLinkingToInput,
       "models/quorvane.x" + itself},
      {"a FIFO", "pipe.x", OutputKind::fifo, "pipe.x" + notRegular},
      {"a device node", "null.x", OutputKind::device, "null.x" + notRegular},
  };
  for (const RefusedOutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    folder.write("in.obj", quadObj);
    const std::filesystem::path at = folder / c.output;
    switch (c.kind) {
      case OutputKind::input:
        break;
      case OutputKind::symlinkToInput:
        // A symbolic link's target is resolved from the folder that holds the link, so the bare
        // name is right here, while the link inside models/ needs ../in.obj.
        std::filesystem::create_symlink("in.obj", at);
        break;
      case OutputKind::hardLinkToInput:
        // A hard link is the file itself under another name, so resolving paths does not reveal
        // it; what the two names have in common is the device and inode.
        std::filesystem::create_hard_link(folder / "in.obj", at);
        break;
      case OutputKind::folderLinkingToInput:
        std::filesystem::create_directory(at);
        std::filesystem::create_symlink("../in.obj", at / "quorvane.x");
        break;
      case OutputKind::fifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
      case OutputKind::device:  // the null device's own numbers, in this folder alone
        // Making a device node takes a privilege that an ordinary user, and root in many
        // containers, lacks.
        if (::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
          std::printf("no device node made here (%s): that case is not run\n",
                      std::strerror(errno));
          // Inside the switch this continues the loop over the cases, so nothing is run or checked
          // for this one.
          continue;
        }
        break;
    }
    // Taken only when the links and special files exist, so the comparison shows just what the
    // importer changed.
    const FolderSnapshot before = snapshotOf(folder.path());
    const RunResult run = runImport(folder, {"in.obj", c.output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    const FolderSnapshot after = snapshotOf(folder.path());
    EXPECT_EQ(after, before) << differences(before, after);
  }
}

TEST(Import, FolderGivenAsTheOutputGetsQuorvaneXInIt) {
  for (const std::string output : {"models", "models/"}) {
    SCOPED_TRACE(output);
    TemporaryFolder folder;
    folder.write("in.obj", quadObj);
    // Also puts the folder in place, so that both spellings name an existing folder; the old face
    // in it must give way to the new one.
    folder.write("models/quorvane.x", "an earlier face\n");
    const RunResult run = runImport(folder, {"in.obj", output});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Both spellings are reported with a single slash, so the message does not depend on how the
    // folder was typed.
    EXPECT_EQ(run.out, "models/quorvane.x: 4 vertices, 2 triangles\n");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "models"))
      entries.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order, so the names are sorted before being
    // compared.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"bump1.raw", "bump2.raw", "bump3.raw",
                                                 "bumpmap.raw", "quorvane.x"}));
    Mesh mesh;
    EXPECT_EQ(readMeshFile(mesh, (folder / "models/quorvane.x").c_str()), MeshLoadError::none);
    EXPECT_EQ(mesh.faceCount, 2);
  }
}

// The reason a folder cannot be written is the one making the file there gave.
TEST(Import, FolderThatCannotBeWrittenIsToldByItsOwnReason) {
  // The test must start as root to be able to switch to another user, and the importer must not
  // run as root, which is not held back by permission bits.
  if (::getuid() != 0) GTEST_SKIP() << "makes a folder only root may write";
  std::string why;
  // An empty result means no copy of the importer can be run by the other user; why then holds the
  // reason for skipping.
  const std::string importer = executableForUnprivileged(why, QUORVANE_IMPORT_EXE);
  if (importer.empty()) GTEST_SKIP() << why;
  TemporaryFolder folder;
  folder.write("in.obj", quadObj);
  std::filesystem::create_directory(folder / "locked");
  // Lets the other user enter the folder and read in.obj, so that the locked folder is the only
  // obstacle left.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder / "locked").c_str(), 0555), 0);
  const std::string dir = folder.path().string();
  const RunResult run = runInChild([&] {
    // The order matters: the folder is entered while still root, so the folders above it need not
    // be open to the other user.
    if (::chdir(dir.c_str()) != 0 || !becomeUnprivileged()) std::_Exit(125);
    ::execl(importer.c_str(), importer.c_str(), "in.obj", "locked/face.x",
            static_cast<char*>(nullptr));
    std::_Exit(127);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "locked/face.x: cannot write: Permission denied\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "locked"));
}

// A UV sphere of rings x segments quads (triangles at the poles), radius 1 about the origin,
// and one small triangle 5,000 units away.
std::string sphereWithStrayObj(int rings, int segments) {
  std::string text;
  char line[96];
  text += "v 0 0 1\n";
  // Rings 1 to rings - 1 lie between the poles, each of segments points. The north pole is number
  // 1, so the first ring starts at number 2.
  for (int r = 1; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      const double theta = M_PI * r / rings, phi = 2 * M_PI * k / segments;
      std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", std::sin(theta) * std::cos(phi),
                    std::sin(theta) * std::sin(phi), std::cos(theta));
      text += line;
    }
  text += "v 0 0 -1\n";
  const int last = 2 + (rings - 1) * segments;  // the south pole's number
  // Ring 0 is the one next to the north pole. The remainder closes each ring: with 111 segments,
  // at(0, 111) is at(0, 0) = 2, where a plain sum would run on into the next ring.
  const auto at = [&](int ring, int k) { return 2 + ring * segments + (k % segments); };
  for (int k = 0; k < segments; ++k)
    text += "f 1 " + std::to_string(at(0, k)) + " " + std::to_string(at(0, k + 1)) + "\n";
  // Joins each ring to the next. With 100 rings and 111 segments that makes 98 bands of 222
  // triangles, and the two poles add 111 each.
  for (int r = 0; r + 2 < rings; ++r)
    for (int k = 0; k < segments; ++k)
      text += "f " + std::to_string(at(r, k)) + " " + std::to_string(at(r + 1, k)) + " " +
              std::to_string(at(r + 1, k + 1)) + " " + std::to_string(at(r, k + 1)) + "\n";
  // The ring's points are named in falling order here, opposite to the north pole's, so that these
  // triangles face outwards as well.
  for (int k = 0; k < segments; ++k)
    text += "f " + std::to_string(last) + " " + std::to_string(at(rings - 2, k + 1)) + " " +
            std::to_string(at(rings - 2, k)) + "\n";
  return text + "v 5000 0 0\nv 5000.1 0 0\nv 5000 0.1 0\nf " + std::to_string(last + 1) + " " +
         std::to_string(last + 2) + " " + std::to_string(last + 3) + "\n";
}

// Simplified to the default budget, the sphere keeps thousands of triangles and its vertices
// stay on a sphere, however far away the stray triangle lies (kept or dropped).
TEST(Import, StrayTriangleFarAwayLeavesTheSimplifiedSphereASphere) {
  const Mesh mesh = importAndLoad(sphereWithStrayObj(100, 111));  // 22,001 triangles
  EXPECT_GE(mesh.faceCount, 3000);
  EXPECT_LE(mesh.faceCount, 10000);
  // The sphere's vertices are those near the first (its pole); the stray lies far off.
  const Box box = boundingBox(mesh);
  // The box's longest side is the measure for "near" below. With the stray triangle in it, that is
  // about 5,000 radii of the sphere, so a hundredth of it, some 50 radii, takes in the whole
  // sphere and leaves the stray out.
  double size = 0.0;
  for (int k = 0; k < 3; ++k) size = std::max(size, box.high[k] - box.low[k]);
  const MeshVertex& pole = mesh.modelVertices[0];
  std::vector<const MeshVertex*> sphere;
  for (const MeshVertex& v : mesh.modelVertices)
    if (std::hypot(v.x - pole.x, v.y - pole.y, v.z - pole.z) < size / 100) sphere.push_back(&v);
  ASSERT_GE(sphere.size(), 1000u);
  // The mean of the vertices stands in for the true centre. Unevenly spread vertices shift it a
  // little, which the tolerance of the last check leaves room for.
  double centre[3] = {0, 0, 0};
  for (const MeshVertex* v : sphere) {
    centre[0] += v->x / sphere.size();
    centre[1] += v->y / sphere.size();
    centre[2] += v->z / sphere.size();
  }
  double low = 1e30, high = 0.0;
  for (const MeshVertex* v : sphere) {
    const double r = std::hypot(v->x - centre[0], v->y - centre[1], v->z - centre[2]);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // A ratio is compared because placing the model shrinks the sphere by an amount that depends on
  // the stray's distance.
  EXPECT_GT(low, 0.9 * high) << "radii from " << low << " to " << high;
}

// An interrupt or a termination while the file is being replaced ends the run once it is
// replaced: no temporary file is left, and the output holds the old face or the whole new one.
TEST(Import, InterruptWhileWritingLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TemporaryFolder folder;
    folder.write("in.obj", gridObj());
    folder.write("out.x", "the previous face\n");
    const std::string dir = folder.path().string();
    const RunResult watcher = runInChild([&] {
      // Told by the folder itself when the temporary file is made, then the signal is sent.
      const int watch = ::inotify_init1(IN_CLOEXEC);
      // The watch is set before the importer is started, so the making of the temporary file
      // cannot be missed.
      if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_CREATE) < 0) std::_Exit(125);
      const pid_t importer = ::fork();
      if (importer == 0) {
        // Its summary, printed when it ends before the signal comes, is not the verdict.
        const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Standard output is shared with the watcher, whose own single line is what the test
        // reads. The descriptor made by dup2 does not inherit close-on-exec, so it stays open in
        // the importer.
        if (::chdir(dir.c_str()) != 0 || quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0)
          std::_Exit(126);
        ::execl(QUORVANE_IMPORT_EXE, QUORVANE_IMPORT_EXE, "in.obj", "out.x",
                static_cast<char*>(nullptr));
        std::_Exit(127);
      }
      alignas(inotify_event) char events[4096];
      // Other files made in the folder are passed over; only a name beginning with the output's
      // temporary prefix ends the wait.
      for (bool made = false; !made;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0) std::_Exit(124);
        // One read can deliver several events, each a fixed header followed by len bytes of name,
        // so the step to the next has to include both.
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          if (event->len > 0 && std::string(event->name).rfind(".out.x.tmp-", 0) == 0) made = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      ::kill(importer, signal);
      // The importer may already have ended when the signal is sent. Until it is waited for, its
      // process number cannot go to another process, so the signal cannot hit a stranger.
      int status = 0;
      ::waitpid(importer, &status, 0);
      std::printf("%s\n", WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exited");
    });
    EXPECT_EQ(watcher.status, 0) << watcher.err;
    // Both endings are right, as the importer may finish before the signal reaches it; any other
    // signal, such as one from a crash, is not.
    EXPECT_TRUE(watcher.out == std::string(strsignal(signal)) + "\n" || watcher.out == "exited\n")
        << watcher.out;
    const std::string out = readWholeFile(folder / "out.x");
    const std::vector<std::string> before{"in.obj", "out.x"};
    const std::vector<std::string> after{"bump1.raw",   "bump2.raw", "bump3.raw",
                                         "bumpmap.raw", "in.obj",    "out.x"};
    // The object and its four maps come together or not at all: with the old face no map may be
    // there, with the new one all of them must be, and a leftover temporary file fits neither
    // list.
    EXPECT_EQ(folderEntries(folder), out == "the previous face\n" ? before : after);
    if (out != "the previous face\n") {
      Mesh mesh;
      EXPECT_EQ(readMeshFile(mesh, (folder / "out.x").c_str()), MeshLoadError::none);
      // The grid's 3,200 triangles are within the default budget, so a complete file has every one
      // of them.
      EXPECT_EQ(mesh.faceCount, 3200);
    }
  }
}

// A budget past what the demo's 64 MiB can hold is refused with one that fits, and that one
// makes a file the demo reads.
TEST(Import, ObjectFileLargerThanTheDemoReadsIsRefusedNamingABudgetThatFits) {
  if (underAddressSanitizer)
    GTEST_SKIP() << "a model of a million triangles takes the sanitized importer minutes";
  TemporaryFolder folder;
  {
    // The enclosing block closes the stream, so the whole model is on disk before the importer
    // opens it.
    std::ofstream obj(folder / "in.obj");
    const int n = 800;  // 1,280,000 triangles
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        obj << "v " << i << ' ' << j << ' ' << (i * 7 + j * 3) % 11 << '\n';
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int a = j * (n + 1) + i + 1;
        obj << "f " << a << ' ' << a + 1 << ' ' << a + n + 2 << ' ' << a + n + 1 << '\n';
      }
  }
  folder.write("out.x", "the previous face\n");
  // Replaces the usual time limit of runProgram for these two runs over more than a million
  // triangles.
  const std::chrono::minutes generous{10};
  const RunResult refused =
      runProgram({QUORVANE_IMPORT_EXE, "--max-triangles", "2147483647", "in.obj", "out.x"},
                 folder.path().string(), "", {}, generous);
  EXPECT_EQ(refused.status, 1);
  // The first group is the size the file would have, the second the budget offered instead; both
  // are used below.
  const std::regex told(
      "in\\.obj: its object file would take ([0-9]+) bytes, more than the 64 MiB \\(67108864 "
      "bytes\\) the demo reads: --max-triangles ([0-9]+) makes one that fits\n");
  std::smatch match;
  // Asserted because the second run needs the captured budget. The match points into refused.err,
  // which therefore has to outlive it.
  ASSERT_TRUE(std::regex_match(refused.err, match, told)) << refused.err;
  EXPECT_GT(std::stoll(match[1]), std::int64_t{64} << 20);
  EXPECT_EQ(readWholeFile(folder / "out.x"), "the previous face\n");
  EXPECT_EQ(folderEntries(folder), (std::vector<std::string>{"in.obj", "out.x"}));

  const RunResult fits =
      runProgram({QUORVANE_IMPORT_EXE, "--max-triangles", match[2], "in.obj", "out.x"},
                 folder.path().string(), "", {}, generous);
  ASSERT_EQ(fits.status, 0) << fits.err;
  EXPECT_LE(std::filesystem::file_size(folder / "out.x"), std::uintmax_t{64} << 20);
  Mesh mesh;
  EXPECT_EQ(readMeshFile(mesh, (folder / "out.x").c_str()), MeshLoadError::none);
  // The budget offered must not be needlessly small either: of the 1,280,000 triangles more than a
  // million have to remain.
  EXPECT_GT(mesh.faceCount, 1000000);
}

}  // namespace
