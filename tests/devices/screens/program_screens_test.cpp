// The display settings on the real executable: capture, keys from a pipe, the video
// memory check, a capture folder that cannot be made, the window on a virtual display.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/video_reader.h"
#include "support/virtual_display.h"

namespace {
namespace fs = std::filesystem;

// A working folder holding the shipped data set with a spline file of five keys,
// which plays 26 frames.
class ProgramRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!copyShippedDataSet(folder_.path())) GTEST_SKIP() << "no data set in " QUORVANE_DATA_DIR;
    std::string spline = "5\n";
    for (int k = 0; k < 5; ++k) {
      std::ostringstream key;
      key << 0.1 * k << ",-2," << -2.5 + 0.1 * k << "\n0.1,0.65," << 0.05 * k << "\n";
      spline += key.str();
    }
    folder_.write("data/quorvane.spl", spline);
  }

  RunResult run(std::vector<std::pair<std::string, std::string>> env, const std::string& keys = "",
                bool record = false) {
    env.emplace_back("QUORVANE_CAPTURE", (folder_ / "frames").string());
    if (std::none_of(env.begin(), env.end(),
                     [](const auto& e) { return e.first == "QUORVANE_DISPLAY"; })) {
      env.emplace_back("QUORVANE_DISPLAY", "none");
    }
    std::vector<std::string> args{QUORVANE_EXE};
    if (record) args.emplace_back("record");
    return runProgram(args, folder_.path().string(), keys, env);
  }

  int framesWritten() const {
    if (!fs::exists(folder_ / "frames")) return 0;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder_ / "frames"))
      count += entry.path().extension() == ".png";
    return count;
  }

  fs::path frame(int index) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", index);
    return folder_ / "frames" / name;
  }

  TemporaryFolder folder_;
};

// With standard input at its end no key ever waits, so play mode flies the whole path.
TEST_F(ProgramRun, CapturedPlayRunWritesEveryFrameOfThePath) {
  const RunResult result = run({{"QUORVANE_VIDEO_MEMORY", "6"}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\n");
  EXPECT_EQ(framesWritten(), 26);
  for (int i = 0; i < 26; ++i) {
    const auto image = readPng(frame(i).string());
    ASSERT_TRUE(image) << frame(i);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 200);
  }
}

// QUORVANE_STILL_SIZE=1600x1200: every captured frame is 4:3 in square pixels, each
// pixel a 5x6 block, and sampled back it is the exact frame of a default run.
TEST_F(ProgramRun, CapturedStillsAtALargerSizeSampleBackToTheExactFrames) {
  ASSERT_EQ(run({}).status, 0);
  std::vector<PngImage> exact;
  for (int i = 0; i < 26; ++i) {
    auto image = readPng(frame(i).string());
    ASSERT_TRUE(image) << frame(i);
    EXPECT_TRUE(image->hasPhys && image->physX == 6 && image->physY == 5)
        << "the default keeps pHYs";
    exact.push_back(std::move(*image));
  }
  const RunResult result = run({{"QUORVANE_STILL_SIZE", "1600x1200"}});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\n");
  ASSERT_EQ(framesWritten(), 26);
  for (int i = 0; i < 26; ++i) {
    const auto image = readPng(frame(i).string());
    ASSERT_TRUE(image) << frame(i);
    ASSERT_EQ(image->width, 1600);
    ASSERT_EQ(image->height, 1200);
    EXPECT_TRUE(!image->hasPhys || image->physX == image->physY) << "square pixels";
    long off = 0;
    for (int y = 0; y < 1200; ++y) {
      for (int x = 0; x < 1600; ++x) {
        off += image->pixels[static_cast<std::size_t>(y * 1600 + x)] !=
               exact[static_cast<std::size_t>(i)]
                   .pixels[static_cast<std::size_t>((y / 6) * 320 + x / 5)];
      }
    }
    EXPECT_EQ(off, 0) << "frame " << i << ": each pixel of the still is its frame pixel's block";
  }
}

// A picture mode or still size the program does not know ends the run before anything
// is drawn, with one line naming the variable and the values it takes.
TEST_F(ProgramRun, AnUnknownPictureModeOrStillSizeIsNamed) {
  struct Case {
    const char* name;
    const char* value;
    const char* line;
  };
  for (const Case& c :
       {Case{"QUORVANE_PICTURE", "crisp",
             "quorvane: QUORVANE_PICTURE must be sharp, pixel, square or smooth, not \"crisp\"\n"},
        Case{"QUORVANE_STILL_SIZE", "1920x1080",
             "quorvane: QUORVANE_STILL_SIZE must be 320x200, 1600x1200, 3200x2400, 4800x3600 or "
             "6400x4800, not \"1920x1080\"\n"}}) {
    const RunResult result = run({{c.name, c.value}});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(result.err, c.line);
    EXPECT_EQ(framesWritten(), 0) << c.name;
  }
}

TEST_F(ProgramRun, AKeyWaitingAtTheStartEndsPlayBeforeTheFirstFrame) {
  const RunResult result = run({}, "x");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(framesWritten(), 0);
}

// Record mode reads one key a frame from the pipe and ends on Escape before drawing.
TEST_F(ProgramRun, RecordModeDrivenByAPipedKeyScript) {
  const RunResult result = run({},
                               "d w    \x1b"
                               "ignored",
                               true);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(framesWritten(), 7);
}

TEST_F(ProgramRun, TooLittleVideoMemoryNamesTheBytesNeeded) {
  const RunResult result = run({{"QUORVANE_VIDEO_MEMORY", "5"}});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "need 384000 Mb of video memory!\n");
  EXPECT_EQ(framesWritten(), 0);
}

TEST_F(ProgramRun, ACaptureFolderThatCannotBeMadeIsNamed) {
  folder_.write("frames", "a file where the folder would go");
  const RunResult result = run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot write frames to " + (folder_ / "frames").string()),
            std::string::npos)
      << result.err;
}

// A window asked for by name where none can open ends the run with one line naming the
// display variables, before any frame; left to the program, the same place falls back to
// no screen and plays. The reason after the variables is SDL's own. A display server
// elsewhere on the desktop is out of reach: the runtime folder is the test's.
TEST_F(ProgramRun, AWindowAskedForWhereNoneCanOpenEndsTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> envCommand;  // env's arguments before the executable
    std::string line;                     // the line on standard error up to SDL's reason
    std::string lineEnd;
    int status, frames;
  };
  const std::string asked = "quorvane: QUORVANE_DISPLAY=window, but no window can open with ";
  const Case cases[] = {
      {"no display variable",
       {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QUORVANE_DISPLAY=window"},
       asked + "DISPLAY unset and WAYLAND_DISPLAY unset (SDL: ",
       ")\n",
       1,
       0},
      {"no server behind DISPLAY",
       {"-u", "WAYLAND_DISPLAY", "DISPLAY=:31999", "QUORVANE_DISPLAY=window"},
       asked + "DISPLAY=:31999 and WAYLAND_DISPLAY unset (SDL: ",
       ")\n",
       1,
       0},
      {"empty variables, a line end in one",
       {"DISPLAY=", "WAYLAND_DISPLAY=wayland-31999\nx", "QUORVANE_DISPLAY=window"},
       asked + "DISPLAY empty and WAYLAND_DISPLAY=wayland-31999?x (SDL: ",
       ")\n",
       1,
       0},
      {"the choice left to the program",
       {"-u", "WAYLAND_DISPLAY", "DISPLAY=:31999", "QUORVANE_DISPLAY="},
       "quorvane: no window (SDL: ",
       "), using no screen\n",
       0,
       26},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_ / "frames");
    std::vector<std::string> args{"env"};
    args.insert(args.end(), c.envCommand.begin(), c.envCommand.end());
    args.emplace_back("QUORVANE_CAPTURE=" + (folder_ / "frames").string());
    // No display server's socket in the folder, whatever the desktop runs.
    args.emplace_back("XDG_RUNTIME_DIR=" + folder_.path().string());
    args.emplace_back(QUORVANE_EXE);
    const RunResult r = runProgram(args, folder_.path().string());
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.name;
    const std::string start = "DOS MEM: 9f00:0000\n" + c.line;
    EXPECT_EQ(r.err.substr(0, start.size()), start) << c.name;
    ASSERT_GE(r.err.size(), c.lineEnd.size()) << c.name;
    EXPECT_EQ(r.err.substr(r.err.size() - c.lineEnd.size()), c.lineEnd) << c.name << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << c.name << r.err;
    EXPECT_EQ(framesWritten(), c.frames) << c.name;
  }
}

// The window on a virtual display: record mode shows frames until an injected Escape;
// the keys typed before it, by their names or as characters, are kept as a path.
TEST_F(ProgramRun, WindowRunEndsOnAnEscapeTypedIntoIt) {
  const VirtualDisplay display;
  if (!display.available()) GTEST_SKIP() << display.why();
  const std::string key = "0,-2,-2.5\n0.1,0.65,0\n", moved = "0.5,-2,-2.5\n0.1,0.65,0\n";
  const std::string before = readWholeFile(folder_ / "data/quorvane.spl");
  struct Case {
    const char* injected;
    std::string path;  // the spline file afterwards
  };
  for (const Case& c : {
           Case{"5:Escape", before},
           Case{"2:Space;3:Space,Space;4:Space,Space;6:Escape",
                "5\n" + key + key + key + key + key},
           Case{"2: ,Space,d;3:Space, ,Space;6:Escape", "5\n" + key + key + moved + moved + moved},
       }) {
    SCOPED_TRACE(c.injected);
    folder_.write("data/quorvane.spl", before);
    const RunResult result = run({{"QUORVANE_DISPLAY", "window"},
                                  {"DISPLAY", display.name()},
                                  {"QUORVANE_INJECT_KEYS", c.injected}},
                                 "", true);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string saved = c.path == before
                                  ? ""
                                  : "quorvane: 5 keys saved to data/quorvane.spl (the path before: "
                                    "data/quorvane.spl.bak)\n";
    EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\n" + saved) << "no fallback from the window";
    EXPECT_GE(framesWritten(), 5);
    EXPECT_EQ(readWholeFile(folder_ / "data/quorvane.spl"), c.path);
  }
}
// As xkill does: the X server ends the connection of every client that owns a window on
// the display (the program's is the only one).
void killEveryClientWindow(const std::string& name) {
  Display* x = XOpenDisplay(name.c_str());
  if (x == nullptr) return;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) XKillClient(x, children[i]);
    XFree(children);
  }
  XSync(x, False);
  XCloseDisplay(x);
}

// The window's display goes away during a capture (the X server ends, or it kills the
// window's client as xkill does): the run ends as by a hangup, never by an abort. The
// video is complete under its name, record mode's keys stay in the side file and a line
// says where, and the process ends by SIGHUP.
TEST_F(ProgramRun, AWindowWhoseDisplayGoesAwayCompletesItsCapture) {
  struct Case {
    const char* video;
    bool record;
    bool killClient;    // else the server ends
    std::string lines;  // after the display's line
  };
  std::string longPath = "200\n";
  for (int k = 0; k < 200; ++k) longPath += "0,-2,-2.5\n0.1,0.65,0\n";
  const std::string oneKept = "quorvane: the 1 key kept so far is in data/quorvane.spl.rec\n";
  for (const Case& c : {Case{"lost.mkv", true, false, oneKept}, Case{"lost.mp4", false, false, ""},
                        Case{"killed.webm", true, true, oneKept}}) {
    SCOPED_TRACE(c.video);
    VirtualDisplay display;
    if (!display.available()) GTEST_SKIP() << display.why();
    folder_.write("data/quorvane.spl", longPath);
    const fs::path video = folder_ / c.video;
    const fs::path side = folder_ / "data/quorvane.spl.rec";
    // Once the run has its key and its first frames, the display goes.
    std::thread ender([&] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      const auto ready = [&] {
        std::error_code error;
        return fs::exists(video.string() + ".part", error) &&
               (!c.record || readWholeFile(side).substr(0, 4) == "  1\n");
      };
      while (!ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (c.killClient) {
        killEveryClientWindow(display.name());
      } else {
        display.stop();
      }
    });
    std::vector<std::string> args{QUORVANE_EXE};
    if (c.record) args.emplace_back("record");
    const RunResult result = runProgram(args, folder_.path().string(), "",
                                        {{"QUORVANE_DISPLAY", "window"},
                                         {"DISPLAY", display.name()},
                                         {"QUORVANE_CAPTURE", video.string()},
                                         {"QUORVANE_INJECT_KEYS", c.record ? "1:Space" : ""}});
    ender.join();
    EXPECT_EQ(result.signal, SIGHUP) << result.err;
    EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\nquorvane: the window's display " + display.name() +
                              " went away; the run ends\n" + c.lines);
    EXPECT_FALSE(fs::exists(video.string() + ".part"));
    std::string why;
    const auto decoded = readVideo(video.string(), why);
    ASSERT_TRUE(decoded) << why;
    EXPECT_GT(decoded->frames.size(), 0u);
    if (c.record) {
      EXPECT_EQ(readWholeFile(side), "  1\n0,-2,-2.5\n0.1,0.65,0\n");
    }
    fs::remove(side);
  }
}
}  // namespace
