// The data-set generator: it reproduces the committed files byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/shipped_data.h"

namespace {
struct ShippedFile {
  const char* name;
  std::size_t size;  // 0: any size
};

constexpr ShippedFile shippedFiles[] = {
    {"quorvane.x", 0},       {"fakeobj.x", 0},       {"quorvane.spl", 0},
    {"bumpmap.raw", 65536},  {"bump1.raw", 65536},   {"bump2.raw", 65536},
    {"bump3.raw", 65536},    {"flare.raw", 4096},
};

int runMakeData(const std::string& arguments) {
  const std::string command =
      std::string("'").append(QUORVANE_MAKE_DATA_EXE).append("' ").append(arguments).append(" 2>/dev/null");
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataSet, RegeneratesTheCommittedFilesByteForByte) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    std::string("quorvane-make-data-").append(std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string quotedDir = std::string("'").append(dir.string()).append("'");
  ASSERT_EQ(runMakeData(quotedDir), 0);
  for (const ShippedFile& file : shippedFiles) {
    const std::string committed = readFileBytes(shippedDataPath(file.name));
    const std::string made = readFileBytes((dir / file.name).string());
    ASSERT_FALSE(committed.empty()) << file.name;
    EXPECT_TRUE(made == committed) << file.name << " differs from data/" << file.name;
    if (file.size != 0) {
      EXPECT_EQ(committed.size(), file.size) << file.name;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DataSet, RefusesToRunWithoutAnOutputFolder) {
  EXPECT_EQ(runMakeData(""), 2);
  EXPECT_EQ(runMakeData("a b"), 2);
}
}  // namespace
