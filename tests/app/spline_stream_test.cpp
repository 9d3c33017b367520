// The spline file's stream: opening without truncation, both directions, and its failed state.
#include "app/spline_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/camera_path.h"
#include "app/file_stream_buffer.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

// Checks the file buffer alone and then the program-wide spline stream built over the same kind of
// file. Opening must create a missing file, keep existing content and share one position between
// reading and writing; a failed open must leave a stream that yields no keys and swallows output.
TEST(FileStreamBuffer, CreatesAMissingFileEmptyWithMode0644) {
  TemporaryFolder folder;
  const fs::path file = folder / "new.spl";
  const mode_t previousMask = umask(0);
  FileStreamBuffer buffer;
  const bool opened = buffer.open(file.c_str());
  // Restored before the assertion, which could otherwise leave the process with an empty mask.
  umask(previousMask);
  ASSERT_TRUE(opened);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(info.st_size, 0);
}

TEST(FileStreamBuffer, ReadsFromTheFirstByteAndWritesWhereReadingStopped) {
  TemporaryFolder folder;
  const fs::path file = folder / "old.spl";
  folder.write("old.spl", "12 abcdef");
  {
    FileStreamBuffer buffer;
    ASSERT_TRUE(buffer.open(file.c_str()));
    std::iostream stream(&buffer);
    int number = 0;
    // Extraction stops at the blank without consuming it, so the write below starts at offset 2.
    stream >> number;
    EXPECT_EQ(number, 12);
    stream << "XY" << std::flush;  // over " a", not at the end
    char next = 0;
    stream >> next;
    EXPECT_EQ(next, 'b');
    stream << "Z";  // pending until the buffer closes
  }
  // Read after the scope, once the buffer's destructor has written the pending Z at offset 5, over
  // the c.
  EXPECT_EQ(readWholeFile(file), "12XYbZdef");
}

TEST(FileStreamBuffer, FailedOpenLeavesAFailedStream) {
  TemporaryFolder folder;
  FileStreamBuffer buffer;
  // The parent folder is absent, so the file cannot be created either.
  EXPECT_FALSE(buffer.open((folder / "missing/quorvane.spl").c_str()));
  EXPECT_FALSE(buffer.isOpen());
}

TEST(SplineStream, OpensTheSplineFileUnderTheWorkingFolder) {
  TemporaryWorkingFolder folder;
  folder.write("data/quorvane.spl", "1\n1,2,3\n4,5,6\n");
  ASSERT_TRUE(openSplineStream());
  EXPECT_EQ(readCameraPath(), 1);
  EXPECT_EQ(cameraPath.yaw[0], 6.0f);
  EXPECT_EQ(readWholeFile("data/quorvane.spl"), "1\n1,2,3\n4,5,6\n");

  // Without data/ the open fails: reads find nothing and writes are dropped.
  fs::remove_all("data");
  EXPECT_FALSE(openSplineStream());
  EXPECT_EQ(readCameraPath(), 0);
  splineStream() << "dropped" << std::endl;
  EXPECT_FALSE(fs::exists("data/quorvane.spl"));
  // The path is a global that outlives this test, so it is emptied for whichever test runs next.
  cameraPath = CameraPath{};
}
}  // namespace
