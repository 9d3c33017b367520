// A small complete data folder and runs of the program in it, with no screen.
#include "support/small_scene.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/object_file_fixture.h"

// Builds a data folder, runs the program in it and picks the program's own messages out of the
// captured error text. A test calls writeSmallScene first, may then apply a DataPlacement that
// replaces one file, and calls runPlayModeIn last. The folder on disk is all that these steps
// share.
std::string brokenDataPath(const std::string& name) {
  return std::string(QUORVANE_SOURCE_DIR) + "/tests/data/broken/" + name;
}

void writeSmallScene(const TemporaryFolder& folder) {
  folder.write("data/quorvane.x", objectFileText(tinyObject()));
  folder.write("data/fakeobj.x", objectFileText(tinyObject()));
  for (const char* raw : {"bumpmap", "bump1", "bump2", "bump3", "flare"}) {
    folder.write(std::string("data/") + raw + ".raw", std::string(65536, '\x40'));
  }
  std::string spline = "5\n";
  // Each key takes two lines, the position and then the angles of refDefaultCamera, the same for
  // all five keys.
  for (int key = 0; key < 5; ++key) spline += "0,-2,-2.5\n0.1,0.65,0\n";
  folder.write("data/quorvane.spl", spline);
}

RunResult runPlayModeIn(const TemporaryFolder& folder) {
  const RunResult result =
      runProgram({QUORVANE_EXE}, folder.path().string(), "", {{"QUORVANE_DISPLAY", "none"}});
  for (const char* report : {"Sanitizer", "runtime error:"}) {
    EXPECT_EQ(result.err.find(report), std::string::npos) << result.err;
  }
  EXPECT_FALSE(result.timedOut);
  return result;
}

std::string addedLines(const std::string& err) {
  std::string added;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    // end is one past the newline, so the line keeps it; a last line without one runs to the end
    // of the text.
    end = end == std::string::npos ? err.size() : end + 1;
    // The prefix is ten characters long and must start the line; a line that holds it further in
    // is dropped.
    if (err.compare(start, 10, "quorvane: ") == 0) added += err.substr(start, end - start);
    start = end;
  }
  return added;
}

DataPlacement keptBrokenFile(const std::string& name, const std::string& dataFile) {
  // The names are captured by value because the placement runs after this function has returned.
  return [name, dataFile](const TemporaryFolder& folder) {
    // overwrite_existing is needed because writeSmallScene has already put a file of that name
    // there.
    std::filesystem::copy_file(brokenDataPath(name), folder.path() / "data" / dataFile,
                               std::filesystem::copy_options::overwrite_existing);
  };
}

DataPlacement dataText(const std::string& dataFile, std::string text) {
  return
      [dataFile, text](const TemporaryFolder& folder) { folder.write("data/" + dataFile, text); };
}
