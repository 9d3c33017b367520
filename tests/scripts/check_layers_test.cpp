// scripts/check-layers run on small trees: a clean one passes; an include up the layers or
// between two layers side by side, a circle between subfolders, an include into another
// layer's native/ or web/ folder, a folder with no place and an include of no layer each fail.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

namespace {

// Runs scripts/check-layers as a child process on throwaway source trees and compares its exit
// status, standard error and standard output with exact texts. The first test goes through a
// table: each row's files are written over cleanTree in a folder of their own, and the row says
// what the script must answer. The second test gives the script a folder with nothing in it. Both
// rest on the script's wording, so a reworded message there has to be changed here too.
const std::string checkLayers = QUORVANE_SOURCE_DIR "/scripts/check-layers";
// The order as the script prints it: ">" parts a layer from the ones below it, and names with only
// a space between them lie side by side. So geometry, raster, effects and display share one level,
// and none of them may include another. The success line and the failure summary both quote this
// text.
const std::string orderLine =
    "app > geometry raster effects display > state > machine > devices > base";

// A tree that keeps the order: each folder includes its own headers (its subfolders' too,
// in no circle) and those of the folders below it.
const std::vector<std::pair<std::string, std::string>> cleanTree = {
    {"src/app/main.cpp", "#include \"app/scene.h\"\n#include \"geometry/depth_order.h\"\n"},
    {"src/app/scene.h", "#include \"state/scene_state.h\"\n#include \"raster/face_clipper.h\"\n"},
    {"src/geometry/depth_order.h", "#include \"state/mesh.h\"\n#include <vector>\n"},
    {"src/raster/face_clipper.h", "  #  include \"state/mesh.h\"\n// #include \"app/scene.h\"\n"},
    {"src/state/scene_state.h", "#include \"state/mesh.h\"\n"},
    {"src/state/mesh.h", "#include <cstdint>\n"},
    {"src/machine/monitor.h", "#include \"devices/screens/video_screen.h\"\n"},
    {"src/devices/screens/web/web_screen.cpp", "#include \"devices/screens/video_screen.h\"\n"},
    {"src/devices/screens/video_screen.h", "#include \"devices/capture/frame_sink.h\"\n"},
    {"src/devices/capture/frame_sink.h", "#include \"devices/picture.h\"\n"},
    {"src/devices/picture.h", "#include \"base/simd.h\"\n"},
    {"src/base/simd.h", "#pragma once\n"},
};

// All rows share one test body, and its checks are EXPECT, not ASSERT, so a failing row does not
// keep the later ones from running. Each check prints the row's name to tell which one it was.
TEST(CheckLayers, FailsOnEveryIncludeOrFolderOutOfTheOrder) {
  struct Case {
    const char* name;
    // Paths are relative to the tree's root. The headers these files include need not exist:
    // app/draw_mesh.h is written by no row, yet including it is reported, as the finding rests on
    // the path in the include line.
    std::vector<std::pair<std::string, std::string>> added;  // files on top of the clean tree
    int status;
    // The whole of standard error, compared for equality, so an extra finding fails the row just
    // as a lost one does.
    std::string err;
  };
  // The count is fixed at 1, so a failing row has to cause exactly one finding. A circle counts
  // once although two includes are listed under it, and of two folders including each other only
  // the upward include counts: effects/flare.h reading state/back_buffer.h runs down the order and
  // is allowed.
  const std::string summary =
      "check-layers: 1 include(s) or folder(s) out of the order " + orderLine + "\n";
  const Case cases[] = {
      {"clean", {}, 0, ""},
      {"one include up the layers",
       {{"src/raster/face_list.h", "#include <cstddef>\n#include \"app/draw_mesh.h\"\n"}},
       1,
       "check-layers: src/raster/face_list.h:2 includes app/draw_mesh.h: app lies above raster\n" +
           summary},
      {"up from the bottom, in a subfolder",
       {{"src/devices/screens/web/page.cpp", "#include \"display/vesa.h\"\n"}},
       1,
       "check-layers: src/devices/screens/web/page.cpp:1 includes display/vesa.h: display lies "
       "above devices\n" +
           summary},
      {"state reading the app",
       {{"src/state/camera.h", "#include \"app/scene.h\"\n"}},
       1,
       "check-layers: src/state/camera.h:1 includes app/scene.h: app lies above state\n" + summary},
      {"a cycle between two folders: its upward half",
       {{"src/effects/flare.h", "#include \"state/back_buffer.h\"\n"},
        {"src/state/back_buffer.h", "#include \"effects/flare.h\"\n"}},
       1,
       "check-layers: src/state/back_buffer.h:1 includes effects/flare.h: effects lies above "
       "state\n" +
           summary},
      {"the devices reading the machine above them",
       {{"src/devices/screens/native/terminal_text.cpp", "#include \"machine/screen.h\"\n"}},
       1,
       "check-layers: src/devices/screens/native/terminal_text.cpp:1 includes machine/screen.h: "
       "machine lies above devices\n" +
           summary},
      {"the geometry reading the raster beside it",
       {{"src/geometry/draw_mesh.cpp", "#include \"raster/face_clipper.h\"\n"}},
       1,
       "check-layers: src/geometry/draw_mesh.cpp:1 includes raster/face_clipper.h: raster lies "
       "beside geometry\n" +
           summary},
      {"into another layer's web/ folder",
       {{"src/machine/adapter/retrace_clock.cpp",
         "#include \"devices/screens/web/web_screen.h\"\n"}},
       1,
       "check-layers: src/machine/adapter/retrace_clock.cpp:1 includes "
       "devices/screens/web/web_screen.h: a web/ folder is open only to its layer\n" +
           summary},
      {"a circle between two subfolders",
       {{"src/devices/capture/native/png_file.h", "#include \"devices/screens/video_screen.h\"\n"}},
       1,
       "check-layers: src/devices/: a circle of includes through capture/ screens/\n"
       "check-layers:   src/devices/capture/native/png_file.h:1 includes "
       "devices/screens/video_screen.h\n"
       "check-layers:   src/devices/screens/video_screen.h:1 includes "
       "devices/capture/frame_sink.h\n" +
           summary},
      {"a circle between a folder's own files and its subfolder, deeper down",
       {{"src/devices/screens/screen_choice.h", "#include \"devices/screens/web/web_screen.h\"\n"},
        {"src/devices/screens/web/web_screen.h", "#pragma once\n"}},
       1,
       "check-layers: src/devices/screens/: a circle of includes through its own files web/\n"
       "check-layers:   src/devices/screens/screen_choice.h:1 includes "
       "devices/screens/web/web_screen.h\n"
       "check-layers:   src/devices/screens/web/web_screen.cpp:1 includes "
       "devices/screens/video_screen.h\n" +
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
    // Made inside the loop, so each row starts from an empty folder and its files are gone before
    // the next row; a leftover file would add findings or raise the file count.
    const TemporaryFolder tree;
    for (const auto& [path, text] : cleanTree) tree.write(path, text);
    // Written after the clean tree, so a row that names one of its paths would replace that file's
    // text.
    for (const auto& [path, text] : c.added) tree.write(path, text);
    const RunResult run = runProgram({checkLayers, tree.path().string()}, "");
    EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
    EXPECT_EQ(run.err, c.err) << c.name;
    // Used only where the status is 0. The clean row adds nothing, so the script must report the
    // 12 files of cleanTree; a file it skipped would show here.
    const std::string files = std::to_string(cleanTree.size() + c.added.size());
    // A failing run must leave standard output empty: its findings and summary go to standard
    // error alone.
    EXPECT_EQ(run.out, c.status == 0 ? "check-layers: the includes of " + files +
                                           " files run down the layers " + orderLine + "\n"
                                     : "")
        << c.name;
  }
}

// Status 2 keeps a tree that cannot be checked apart from status 1, a tree that was checked and
// found out of order. Without this case a mistyped path could pass for a clean tree of no files.
TEST(CheckLayers, RefusesATreeWithoutSources) {
  const TemporaryFolder tree;
  const RunResult run = runProgram({checkLayers, tree.path().string()}, "");
  EXPECT_EQ(run.status, 2);
  // The message repeats the folder as it was given on the command line, so the expected text is
  // built from the same path string.
  EXPECT_EQ(run.err, "check-layers: no src/ folder in " + tree.path().string() + "\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
