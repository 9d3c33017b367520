// Reads the committed data set for the tests.
#include "support/shipped_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string shippedDataPath(const std::string& name) { return std::string(QUORVANE_DATA_DIR) + "/" + name; }

std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ObjectFileContents readShippedObject(const std::string& name) {
  ObjectFileContents contents;
  std::string why;
  if (!readObjectFile(shippedDataPath(name), contents, why)) ADD_FAILURE() << name << ": " << why;
  return contents;
}
