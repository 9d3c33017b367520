// Telling a capture folder from a video file: the ending, a trailing slash, an existing folder.
#include "devices/capture/native/capture_name.h"

#include <gtest/gtest.h>

#include "support/run_program.h"

namespace {
TEST(CaptureName, TheEndingChoosesTheKindAndAnUnknownOneIsRefused) {
  const TemporaryFolder folder;
  folder.write("frames.old/kept", "");
  const std::string existing = (folder / "frames.old").string();
  const std::string missing = (folder / "frames.new").string();
  struct Case {
    std::string name;
    std::optional<CaptureKind> kind;
  };
  const Case cases[] = {
      {"frames", CaptureKind::frames},
      {"out/frames", CaptureKind::frames},
      {"frames.mp4/", CaptureKind::frames},  // a slash makes any name a folder
      {existing, CaptureKind::frames},       // so does a folder that is there
      {missing, std::nullopt},
      {"out.d/frames", CaptureKind::frames},  // only the last part's ending counts
      {".hidden", CaptureKind::frames},
      {"out/.mkv", CaptureKind::frames},  // a hidden name, not a video
      {"..", CaptureKind::frames},
      {"demo.mkv", CaptureKind::losslessVideo},
      {"demo.MP4", CaptureKind::sharedVideo},
      {"out/demo.webm", CaptureKind::webVideo},
      {"demo.avi", std::nullopt},
      {"demo.mkv.bak", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(captureKindOf(c.name), c.kind) << c.name;
}
}  // namespace
