// Reads the committed data set for the tests.
#include "support/shipped_data.h"

#include <gtest/gtest.h>

// Gives tests the committed data under QUORVANE_DATA_DIR as a path, as a copied folder or as a
// parsed object file.
std::string shippedDataPath(const std::string& name) {
  return std::string(QUORVANE_DATA_DIR) + "/" + name;
}

bool copyShippedDataSet(const std::filesystem::path& folder) {
  const std::filesystem::path shipped = QUORVANE_DATA_DIR;
  // Both object files are looked for before anything is created, so a false return leaves folder
  // untouched.
  if (!std::filesystem::exists(shipped / "quorvane.x") ||
      !std::filesystem::exists(shipped / "fakeobj.x")) {
    return false;
  }
  std::filesystem::create_directories(folder / "data");
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    if (!entry.is_regular_file() || entry.path().filename() == "quorvane.spl") continue;
    // With no copy option given, copy_file throws when the target exists, so folder/data must not
    // already hold these names.
    std::filesystem::copy_file(entry.path(), folder / "data" / entry.path().filename());
  }
  return true;
}

ObjectFileContents readShippedObject(const std::string& name) {
  ObjectFileContents contents;
  std::string why;
  if (!readObjectFile(shippedDataPath(name), contents, why)) ADD_FAILURE() << name << ": " << why;
  return contents;
}
