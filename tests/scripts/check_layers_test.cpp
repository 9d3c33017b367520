// scripts/check-layers run on small trees: a clean one passes; an include up the layers, a
// cycle between two folders, an include into another layer's subfolder, a folder with no
// place and an include of no layer each fail.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace {

// Runs the check-layers script as a separate program on small source trees and compares its exit
// status, standard error and standard output with exact expected text. The first test starts from
// one tree that keeps the order and adds a few files for each case, so a failure can only come
// from those files. The second gives the script a folder with nothing in it. The script's path is
// joined at compile time, so QUORVANE_SOURCE_DIR has to be a string literal.
const std::string checkLayers = QUORVANE_SOURCE_DIR "/scripts/check-layers";
// The layers from top to bottom, parted by single spaces. Both the failure summary and the success
// message are built from this string, so it must match what the script prints, character for
// character.
const std::string orderLine = "app geometry raster effects display state platform base";

// A tree that keeps the order: each folder includes its own headers (its subfolders' too)
// and those at the top of the folders below it.
const std::vector<std::pair<std::string, std::string>> cleanTree = {
    {"src/app/main.cpp", "#include \"app/scene.h\"\n#include \"geometry/depth_order.h\"\n"},
    {"src/app/scene.h", "#include \"state/scene_state.h\"\n"},
    {"src/geometry/depth_order.h", "#include \"raster/face_clipper.h\"\n#include <vector>\n"},
    {"src/raster/face_clipper.h", "  #  include \"state/mesh.h\"\n// #include \"app/scene.h\"\n"},
    {"src/state/scene_state.h", "#include \"state/mesh.h\"\n"},
    {"src/state/mesh.h", "#include <cstdint>\n"},
    {"src/platform/screens/web/web_screen.cpp", "#include \"base/simd.h\"\n"},
    {"src/platform/screen.h", "#include \"platform/screens/web/web_screen.h\"\n"},
    {"src/base/simd.h", "#pragma once\n"},
};

// Each case is checked in full: status, then standard error, then standard output, with the case
// name added to every mismatch because the cases share one loop.
TEST(CheckLayers, FailsOnEveryIncludeOrFolderOutOfTheOrder) {
  struct Case {
    const char* name;
    // Pairs of a path relative to the tree's root and the file's whole text.
    std::vector<std::pair<std::string, std::string>> added;  // files on top of the clean tree
    int status;
    // The complete standard error, not a part of it; empty when the tree passes.
    std::string err;
  };
  // The count is fixed at 1, so a failing case may hold only one fault. The cycle case adds two
  // files, yet only display including effects is reported, since effects including display already
  // runs downwards.
  const std::string summary =
      "check-layers: 1 include(s) or folder(s) out of the order " + orderLine + "\n";
  // The number after a path is the line of the include within the added text: in face_list.h the
  // geometry include follows <cstddef>, hence ":2".
  const Case cases[] = {
      {"clean", {}, 0, ""},
      {"one include up the layers",
       {{"src/raster/face_list.h", "#include <cstddef>\n#include \"geometry/depth_order.h\"\n"}},
       1,
       "check-layers: src/raster/face_list.h:2 includes geometry/depth_order.h: geometry lies "
       "above raster\n" +
           summary},
      {"up from the bottom, in a subfolder",
       {{"src/platform/screens/web/page.cpp", "#include \"display/vesa.h\"\n"}},
       1,
       "check-layers: src/platform/screens/web/page.cpp:1 includes display/vesa.h: display lies "
       "above platform\n" +
           summary},
      {"state reading the app",
       {{"src/state/camera.h", "#include \"app/scene.h\"\n"}},
       1,
       "check-layers: src/state/camera.h:1 includes app/scene.h: app lies above state\n" + summary},
      {"a cycle between two folders: its upward half",
       {{"src/effects/flare.h", "#include \"display/back_buffer.h\"\n"},
        {"src/display/back_buffer.h", "#include \"effects/flare.h\"\n"}},
       1,
       "check-layers: src/display/back_buffer.h:1 includes effects/flare.h: effects lies above "
       "display\n" +
           summary},
      {"into another layer's subfolder",
       {{"src/display/vbe_calls.cpp", "#include \"platform/host/dpmi_host.h\"\n"}},
       1,
       "check-layers: src/display/vbe_calls.cpp:1 includes platform/host/dpmi_host.h: only the "
       "top of platform/ is open to other layers\n" +
           summary},
      {"a folder with no place",
       {{"src/tools/helper.cpp", "#include \"base/simd.h\"\n"}},
       1,
       "check-layers: src/tools/ has no place in the layer order\n" + summary},
      {"a file in no folder",
       {{"src/loose.cpp", ""}},
       1,
       "check-layers: src/loose.cpp lies in no layer's folder\n" + summary},
      {"an include of no layer",
       {{"src/app/frame_loop.cpp", "#include \"support/fixture.h\"\n"}},
       1,
       "check-layers: src/app/frame_loop.cpp:1 includes support/fixture.h: support/ is no "
       "layer\n" +
           summary},
      {"an include without its folder",
       {{"src/geometry/rotation.cpp", "#include \"rotation.h\"\n"}},
       1,
       "check-layers: src/geometry/rotation.cpp:1 includes \"rotation.h\" without its folder\n" +
           summary},
  };
  for (const Case& c : cases) {
    // Made anew in every round, so files added for one case don't reach the next.
    const TemporaryFolder tree;
    for (const auto& [path, text] : cleanTree) tree.write(path, text);
    for (const auto& [path, text] : c.added) tree.write(path, text);
    const RunResult run = runProgram({checkLayers, tree.path().string()}, "");
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err, c.err) << c.name;
    // No added path repeats one in the clean tree, so the sum is the number of files: 9 + 0 for
    // the clean case.
    const std::string files = std::to_string(cleanTree.size() + c.added.size());
    // Standard output carries the success line only; a failing run must leave it empty.
    EXPECT_EQ(run.out, c.status == 0 ? "check-layers: the includes of " + files +
                                           " files run down the layers " + orderLine + "\n"
                                     : "")
        << c.name;
  }
}

// A tree that can't be checked gives status 2, apart from the 1 that reports includes or folders
// out of order.
TEST(CheckLayers, RefusesATreeWithoutSources) {
  const TemporaryFolder tree;
  const RunResult run = runProgram({checkLayers, tree.path().string()}, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "check-layers: no src/ folder in " + tree.path().string() + "\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
