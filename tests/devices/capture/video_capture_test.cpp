// Video capture on the real executable: each kind decoded back against the PNG capture of
// the same run, a run that ends early or is killed, and the names that are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/video_reader.h"

namespace {
namespace fs = std::filesystem;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr int playedFrames = 26;  // the five-key path's frames

// A working folder with the shipped data set and a path of `keys` keys.
class CaptureRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!copyShippedDataSet(folder_.path())) GTEST_SKIP() << "no data set in " QUORVANE_DATA_DIR;
    writePath(5);
  }

  void writePath(int keys) {
    std::ostringstream spline;
    spline << keys << "\n";
    for (int k = 0; k < keys; ++k)
      spline << 0.1 * k << ",-2," << -2.5 + 0.1 * k << "\n0.1,0.65," << 0.05 * k << "\n";
    folder_.write("data/quorvane.spl", spline.str());
  }

  RunResult run(const std::string& capture, const std::string& keys = "", bool record = false) {
    std::vector<std::string> args{QUORVANE_EXE};
    if (record) args.emplace_back("record");
    return runProgram(args, folder_.path().string(), keys,
                      {{"QUORVANE_DISPLAY", "none"}, {"QUORVANE_CAPTURE", capture}});
  }

  std::vector<PngImage> pngFrames(const fs::path& folder) const {
    std::vector<PngImage> frames;
    for (int i = 0;; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%05d.png", i);
      auto image = readPng((folder / name).string());
      if (!image) return frames;
      frames.push_back(std::move(*image));
    }
  }

  TemporaryFolder folder_;
};

// Peak signal to noise over every channel of every frame, the video's frames taken at
// the top-left pixel of each scale x scale block.
double psnr(const std::vector<PngImage>& expected, const DecodedVideo& video, int scale) {
  double squares = 0.0;
  std::size_t samples = 0;
  for (std::size_t f = 0; f < expected.size() && f < video.frames.size(); ++f) {
    const PngImage& image = expected[f];
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t a = image.pixels[static_cast<std::size_t>(y * image.width + x)];
        const std::uint32_t b =
            video.frames[f].pixels[static_cast<std::size_t>(y * scale * video.width + x * scale)];
        for (int shift : {0, 8, 16}) {
          const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
          squares += d * d;
        }
        samples += 3;
      }
    }
  }
  if (squares == 0.0) return INFINITY;
  return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squares);
}

// Each kind holds one frame a flip, at the retrace rate, shown at 4:3; the .mkv holds
// exactly the PNG capture's pixels, the others come close (PSNR measured on this path:
// .mp4 38.4 dB, .webm 39.5 dB; the whole shipped path 37.7 and 38.6).
TEST_F(CaptureRun, EachVideoKindHoldsThePngCaptureFrameForFrame) {
  ASSERT_EQ(run((folder_ / "frames").string()).status, 0);
  const std::vector<PngImage> png = pngFrames(folder_ / "frames");
  ASSERT_EQ(png.size(), static_cast<std::size_t>(playedFrames));

  struct Kind {
    const char* name;
    const char* codec;
    int scale;
    int aspectNum, aspectDen;  // WebM states the display width in whole pixels: 533 for 533.3
    double leastPsnr;          // INFINITY: every pixel exact
  };
  for (const Kind& kind :
       {Kind{"demo.mkv", "ffv1", 1, 5, 6, INFINITY}, Kind{"demo.mp4", "h264", 2, 5, 6, 36.0},
        Kind{"demo.webm", "vp9", 2, 533, 640, 36.0}}) {
    SCOPED_TRACE(kind.name);
    const fs::path file = folder_ / kind.name;
    const RunResult result = run(file.string());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\n");
    EXPECT_FALSE(fs::exists(file.string() + ".part"));
    std::string why;
    const auto video = readVideo(file.string(), why);
    ASSERT_TRUE(video) << why;
    EXPECT_EQ(video->codec, kind.codec);
    EXPECT_EQ(video->width, 320 * kind.scale);
    EXPECT_EQ(video->height, 200 * kind.scale);
    EXPECT_EQ(video->aspectNum * kind.aspectDen, video->aspectDen * kind.aspectNum)
        << video->aspectNum << ":" << video->aspectDen;
    ASSERT_EQ(video->frames.size(), png.size());
    EXPECT_NEAR(static_cast<double>(video->frameRateNum) / video->frameRateDen, 70.086, 1e-5);
    // Frame n at n / 70.086 s, to within half a tick of the container's clock (an .mp4
    // counts 1/70086 s, so its times are exact; Matroska counts milliseconds).
    for (std::size_t n = 0; n < video->frames.size(); ++n) {
      const std::int64_t off = video->frames[n].pts * video->timeBaseNum * 70086 -
                               static_cast<std::int64_t>(n) * 1000 * video->timeBaseDen;
      EXPECT_LE(2 * std::abs(off), std::int64_t{70086} * video->timeBaseNum) << "frame " << n;
    }
    const double measured = psnr(png, *video, kind.scale);
    EXPECT_GE(measured, kind.leastPsnr);
    if (std::isinf(kind.leastPsnr)) {
      for (std::size_t n = 0; n < png.size(); ++n)
        EXPECT_TRUE(video->frames[n].pixels == png[n].pixels) << "frame " << n;
    }
  }
}

// At QUORVANE_RESOLUTION=2x the PNG frames and the videos are of the 640x400 page: the
// .mkv holds the PNG capture's pixels exactly, the .mp4 the same picture scaled up 2x.
TEST_F(CaptureRun, ALargerResolutionIsCapturedAtItsSize) {
  const auto runAt2x = [&](const fs::path& capture) {
    return runProgram({QUORVANE_EXE}, folder_.path().string(), "",
                      {{"QUORVANE_DISPLAY", "none"},
                       {"QUORVANE_RESOLUTION", "2x"},
                       {"QUORVANE_CAPTURE", capture.string()}});
  };
  ASSERT_EQ(runAt2x(folder_ / "frames").status, 0);
  const std::vector<PngImage> png = pngFrames(folder_ / "frames");
  ASSERT_EQ(png.size(), static_cast<std::size_t>(playedFrames));
  EXPECT_EQ(png[0].width, 640);
  EXPECT_EQ(png[0].height, 400);
  for (const auto& [name, scale] : {std::pair{"big.mkv", 1}, std::pair{"big.mp4", 2}}) {
    SCOPED_TRACE(name);
    const RunResult result = runAt2x(folder_ / name);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\n");
    std::string why;
    const auto video = readVideo((folder_ / name).string(), why);
    ASSERT_TRUE(video) << why;
    EXPECT_EQ(video->width, 640 * scale);
    EXPECT_EQ(video->height, 400 * scale);
    ASSERT_EQ(video->frames.size(), png.size());
    if (scale == 1) {
      for (std::size_t n = 0; n < png.size(); ++n)
        EXPECT_TRUE(video->frames[n].pixels == png[n].pixels) << "frame " << n;
    } else {
      EXPECT_GE(psnr(png, *video, scale), 36.0);
    }
  }
}

// Record mode ended by Escape after four frames: every kind is complete and plays.
TEST_F(CaptureRun, ARunEndedEarlyLeavesACompleteVideo) {
  for (const char* name : {"early.mkv", "early.mp4", "early.webm"}) {
    SCOPED_TRACE(name);
    const RunResult result = run((folder_ / name).string(), "ddww\x1b", true);
    EXPECT_EQ(result.status, 0) << result.err;
    std::string why;
    const auto video = readVideo((folder_ / name).string(), why);
    ASSERT_TRUE(video) << why;
    EXPECT_EQ(video->frames.size(), 4u);
  }
}

// Killed in the middle of a long run, the video is only ever under its temporary name.
TEST_F(CaptureRun, ARunKilledBySignalLeavesNothingUnderTheName) {
  writePath(60);
  const fs::path file = folder_ / "killed.webm";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(folder_.path().c_str()) != 0) _exit(127);
    setenv("QUORVANE_DISPLAY", "none", 1);
    setenv("QUORVANE_CAPTURE", file.c_str(), 1);
    freopen("/dev/null", "r", stdin);
    freopen("/dev/null", "w", stderr);
    execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  const fs::path part = file.string() + ".part";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto partBytes = [&] {
    std::error_code error;
    const std::uintmax_t bytes = fs::file_size(part, error);
    return error ? 0 : bytes;
  };
  while (std::chrono::steady_clock::now() < deadline && partBytes() < 20000)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(fs::exists(part)) << "killed before its first frames were written";
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(file));
}
}  // namespace
