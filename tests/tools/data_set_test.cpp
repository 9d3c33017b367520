// The data-set generator: it reproduces the committed files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/shipped_data.h"

namespace {
// One expected output of the generator; a size of 0 skips the size check but not the comparison of
// bytes.
struct ShippedFile {
  const char* name;
  std::size_t size;  // 0: any size
};

constexpr ShippedFile shippedFiles[] = {
    {"quorvane.x", 0},    {"fakeobj.x", 0},     {"quorvane.spl", 0},  {"bumpmap.raw", 65536},
    {"bump1.raw", 65536}, {"bump2.raw", 65536}, {"bump3.raw", 65536}, {"flare.raw", 4096},
};

// Puts the program's path ahead of the arguments and keeps just the exit status of the run.
int runMakeData(const std::vector<std::string>& arguments) {
  std::vector<std::string> args{QUORVANE_MAKE_DATA_EXE};
  args.insert(args.end(), arguments.begin(), arguments.end());
  return runProgram(args, "").status;
}

TEST(DataSet, RegeneratesTheCommittedFilesByteForByte) {
  // The subfolder "made" is not created here, so the generator has to make it itself.
  const TemporaryFolder folder;
  const std::filesystem::path dir = folder / "made";
  ASSERT_EQ(runMakeData({dir.string()}), 0);
  for (const ShippedFile& file : shippedFiles) {
    const std::string committed = readWholeFile(shippedDataPath(file.name));
    const std::string made = readWholeFile(dir / file.name);
    // Two empty strings would compare equal below, so an empty committed file must stop the test
    // first.
    ASSERT_FALSE(committed.empty()) << file.name;
    EXPECT_TRUE(made == committed) << file.name << " differs from data/" << file.name;
    if (file.size != 0) {
      EXPECT_EQ(committed.size(), file.size) << file.name;
    }
  }
}

TEST(DataSet, RefusesToRunWithoutAnOutputFolder) {
  // Exactly one argument is accepted: none and two both end with status 2.
  EXPECT_EQ(runMakeData({}), 2);
  EXPECT_EQ(runMakeData({"a", "b"}), 2);
}
}  // namespace
