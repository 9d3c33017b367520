// Hostile and unlucky users on the real executable: each case's messages and status, and
// nothing written in the folder but what the case says.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/folder_snapshot.h"
#include "support/read_only_mount.h"
#include "support/run_program.h"
#include "support/small_scene.h"
#include "support/unprivileged_user.h"
#include "support/video_reader.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Keys as record mode writes them, at the default camera or moved along x.
std::string keys(int count, const char* position = "0,-2,-2.5") {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(position) + "\n0.1,0.65,0\n";
  return text;
}

std::string file(const std::string& bytes, const char* bits = "0644") {
  return std::string("file ") + bits + " " + bytes;
}
constexpr const char* absent = "(absent)";

std::string nothingToPlay(const std::string& why) {
  return "quorvane: nothing to play in data/quorvane.spl: " + why + "\n";
}
std::string keptAs(const std::string& name) {
  return "quorvane: data/quorvane.spl.rec, left by an earlier run, is kept as " + name + "\n";
}
// The small scene's path, kept by a save that replaces it.
const std::string savedLine =
    "quorvane: 5 keys saved to data/quorvane.spl (the path before: data/quorvane.spl.bak)\n";
std::string keptPathBefore(const char* bits = "0644") {
  std::string path = "5\n";
  for (int i = 0; i < 5; ++i) path += "0,-2,-2.5\n0.1,0.65,0\n";
  return std::string("file ") + bits + " " + path;
}

std::string savingFailed(const std::string& at, const std::string& why, int count = 5) {
  return "quorvane: error saving " + at + ": " + why + "; the " + std::to_string(count) +
         " keys are kept in data/quorvane.spl.rec\n";
}

// A record run of the real executable in folder, started in the background, that holds
// its lock until the object goes: then its input ends, which ends it with no key kept.
// Given a capture, it captures there, and is running once readyPath (in folder) exists.
class RecordingElsewhere {
 public:
  explicit RecordingElsewhere(const fs::path& folder, const char* capture = nullptr,
                              const char* readyPath = nullptr) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;  // no other child keeps its input open
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(ends[0], STDIN_FILENO);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      if (chdir(folder.c_str()) != 0) _exit(127);
      setenv("QUORVANE_DISPLAY", "none", 1);
      if (capture != nullptr) setenv("QUORVANE_CAPTURE", capture, 1);
      execl(QUORVANE_EXE, QUORVANE_EXE, "record", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[0]);
    input_ = ends[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (readyPath != nullptr) {
      // Its first frame is written, so its capture lock is held.
      std::error_code error;
      while (!(running_ = fs::exists(folder / readyPath, error)) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return;
    }
    // Running once the folder's lock is taken: until then a try to take it succeeds.
    const int data = open((folder / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (!running_ && std::chrono::steady_clock::now() < deadline) {
      if (flock(data, LOCK_EX | LOCK_NB) == 0) {
        flock(data, LOCK_UN);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else {
        running_ = errno == EWOULDBLOCK;
      }
    }
    close(data);
  }
  ~RecordingElsewhere() { end(); }
  // Ends its input, which ends it; its exit status.
  int end() {
    if (input_ >= 0) close(input_);
    input_ = -1;
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  RecordingElsewhere(const RecordingElsewhere&) = delete;
  RecordingElsewhere& operator=(const RecordingElsewhere&) = delete;
  bool running() const { return running_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool running_ = false;
};

struct HostileCase {
  const char* name = "";
  std::function<void(const TemporaryFolder&)> place = nullptr;  // on top of the small scene
  bool record = false;
  std::string keys = "";  // standard input; it ends after them
  std::string out = "";
  std::string err = "";  // the lines the program adds on standard error
  int status = 0;
  // What the run leaves different in the folder: a path's new snapshot entry, or absent.
  std::map<std::string, std::string> changes = {};
  // How the program is started: as an unprivileged user (when the tests run as root),
  // with standard descriptors closed, with another record run holding the folder, on
  // which screen.
  bool unprivileged = false;
  std::vector<int> closedDescriptors = {};
  bool anotherRunRecording = false;
  const char* display = "none";
  // The largest file the program may write, in bytes (a disk that fills), or -1.
  long long fileBytes = -1;
  // QUORVANE_CAPTURE, relative to the folder; with the earlier captures in place: a
  // video of 26 frames at good.mkv and good.mp4, and 26 PNG frames in frames/.
  const char* capture = nullptr;
  // A record run capturing there, in the background from before the case starts until
  // it ends, and the file whose being there says it is capturing.
  const char* captureElsewhere = nullptr;
  const char* captureElsewhereReady = nullptr;
  // Only where the tests run as root (a file of another user is needed).
  bool needsRoot = false;
  // A signal sent to the run once stopWhen (in the folder) exists; standard input then
  // stays open after the keys until the run has ended. The signal the run is expected
  // to end by (0: it exits with status).
  int stopSignal = 0;
  const char* stopWhen = nullptr;
  int endSignal = 0;
  // data/ on a read-only file system for the run (a mount of the run's own).
  bool readOnlyData = false;
  // More settings of the run, "NAME=value".
  std::vector<std::string> environment = {};
};

// A change the snapshot cannot state byte for byte: a video that plays N frames (its
// bits left out), any video that plays, or anything under a folder.
constexpr const char* anyVideo = "video";
std::string video(int frames) { return std::string(anyVideo) + " of " + std::to_string(frames); }
constexpr const char* anything = "(anything)";

// An earlier run's captures of the small scene, made once: good.mkv, good.mp4, frames/.
const TemporaryFolder& earlierCaptures() {
  static const TemporaryFolder made;
  static const bool done = [] {
    writeSmallScene(made);
    for (const char* capture : {"good.mkv", "good.mp4", "frames"}) {
      const RunResult r = runProgram({QUORVANE_EXE}, made.path().string(), "",
                                     {{"QUORVANE_DISPLAY", "none"}, {"QUORVANE_CAPTURE", capture}});
      EXPECT_EQ(r.status, 0) << capture << ": " << r.err;
    }
    for (const char* name : {"good.mkv", "good.mp4"}) {
      std::string why;
      const auto decoded = readVideo((made / name).string(), why);
      EXPECT_TRUE(decoded && decoded->frames.size() == 26) << name << ": " << why;
    }
    EXPECT_TRUE(fs::exists(made / "frames/frame-00025.png"));
    return true;
  }();
  (void)done;
  return made;
}

void placeEarlierCaptures(const TemporaryFolder& folder) {
  const fs::path from = earlierCaptures().path();
  fs::copy_file(from / "good.mkv", folder / "good.mkv");
  fs::copy_file(from / "good.mp4", folder / "good.mp4");
  fs::copy(from / "frames", folder / "frames");
}

// Takes the changes the snapshots cannot compare out of both, checking them on disk.
void checkLooseChanges(const std::string& caseName, const fs::path& folder,
                       const std::map<std::string, std::string>& changes, FolderSnapshot& expected,
                       FolderSnapshot& after) {
  for (const auto& [path, entry] : changes) {
    if (entry == anything) {
      const std::string under = path + "/";
      const auto inside = [&under](FolderSnapshot& snapshot) {
        for (auto it = snapshot.begin(); it != snapshot.end();)
          it = it->first.rfind(under, 0) == 0 ? snapshot.erase(it) : std::next(it);
      };
      inside(expected);
      inside(after);
      expected.erase(path);
      after.erase(path);
    } else if (entry.rfind(anyVideo, 0) == 0) {
      expected.erase(path);
      EXPECT_EQ(after.erase(path), 1u) << caseName << ": no " << path;
      std::string why;
      const auto decoded = readVideo((folder / path).string(), why);
      ASSERT_TRUE(decoded) << caseName << ": " << path << ": " << why;
      if (entry == anyVideo) {
        EXPECT_GT(decoded->frames.size(), 0u) << caseName << ": " << path;
      } else {
        EXPECT_EQ(video(static_cast<int>(decoded->frames.size())), entry)
            << caseName << ": " << path;
      }
    }
  }
}

void makeFifo(const TemporaryFolder& folder, const char* name) {
  fs::remove(folder / name);
  ASSERT_EQ(mkfifo((folder / name).c_str(), 0644), 0) << name;
}

// The executable the unprivileged cases run (found once), or empty with why.
const std::string& unprivilegedProgram(std::string* why = nullptr) {
  static std::string reason;
  static const std::string path = executableForUnprivileged(reason);
  if (why != nullptr) *why = reason;
  return path;
}

// The program run in folder as the case asks, in a child that execs it.
RunResult runCase(const HostileCase& c, const TemporaryFolder& folder) {
  std::vector<std::string> settings = {std::string("QUORVANE_DISPLAY=") + c.display};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string(*entry).rfind("QUORVANE_", 0) != 0) settings.emplace_back(*entry);
  }
  if (c.capture != nullptr) settings.push_back(std::string("QUORVANE_CAPTURE=") + c.capture);
  settings.insert(settings.end(), c.environment.begin(), c.environment.end());
  std::vector<char*> env;
  for (std::string& s : settings) env.push_back(s.data());
  env.push_back(nullptr);
  const std::string dir = folder.path().string();
  const bool asUser = c.unprivileged && getuid() == 0;
  const std::string program = asUser ? unprivilegedProgram() : QUORVANE_EXE;
  const fs::path stopWhen = c.stopWhen != nullptr ? folder / c.stopWhen : fs::path();
  return runInChild(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::string why;
        if (c.readOnlyData && !mountReadOnlyHere(folder / "data", why)) _exit(122);
        if (c.stopSignal != 0) {
          // A helper of the run's own feeds its keys, then signals it once it is there.
          int input[2], alive[2];  // the run's keys; open in the run until it ends
          if (pipe(input) != 0 || pipe(alive) != 0) _exit(123);
          const pid_t program = getpid();
          if (fork() == 0) {
            close(input[0]);
            close(alive[1]);
            if (!c.keys.empty() && write(input[1], c.keys.data(), c.keys.size()) < 0) _exit(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::error_code error;
            while (!fs::exists(stopWhen, error) && std::chrono::steady_clock::now() < deadline)
              std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(program, c.stopSignal);
            // Input stays open until the run ends (its end would end record mode).
            char byte;
            while (read(alive[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
          }
          close(alive[0]);
          dup2(input[0], STDIN_FILENO);
          close(input[0]);
          close(input[1]);
        }
        if (asUser && !becomeUnprivileged()) _exit(125);
        for (int fd : c.closedDescriptors) close(fd);
        if (c.fileBytes >= 0) {
          // Past the limit a write fails with EFBIG, as on a full disk, and no signal comes.
          const rlimit limit{static_cast<rlim_t>(c.fileBytes), static_cast<rlim_t>(c.fileBytes)};
          if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(124);
          signal(SIGXFSZ, SIG_IGN);
        }
        char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("record"), nullptr};
        if (!c.record) args[1] = nullptr;
        execve(program.c_str(), args, env.data());
        _exit(127);
      },
      c.stopSignal != 0 ? "" : c.keys, std::chrono::seconds(30));
}

std::vector<HostileCase> hostileCases() {
  const std::string fiveKeys(5, ' ');
  const std::string recorded = "5\n" + keys(5);
  return {
      // Play mode.
      {"play: 3 keys play nothing, and say so", dataText("quorvane.spl", "3\n" + keys(3)), false,
       "", "", nothingToPlay("3 keys where a path needs 5"), 1},
      {"play: a FIFO as the path is never waited on",
       [](const TemporaryFolder& f) { makeFifo(f, "data/quorvane.spl"); }, false, "", "",
       nothingToPlay("not a regular file"), 1},
      {"play: a FIFO as the face object",
       [](const TemporaryFolder& f) { makeFifo(f, "data/quorvane.x"); }, false, "",
       "Unable to open data/quorvane.x\n", "quorvane: data/quorvane.x: not a regular file\n", 1},
      {"play: a FIFO as a height map",
       [](const TemporaryFolder& f) { makeFifo(f, "data/bump1.raw"); }, false, "",
       "Error opening raw data data/bump1.raw!", "quorvane: data/bump1.raw: not a regular file\n",
       1},
      {"play: standard output closed, the picture never lands in a data file",
       nullptr,
       false,
       "",
       "",
       "",
       0,
       {},
       false,
       {STDOUT_FILENO},
       false,
       "terminal"},

      // Record mode: how it ends.
      {"record: 3 keys leave the path and stay in the side file",
       nullptr,
       true,
       "   \x1b",
       "",
       "quorvane: 3 keys recorded where a path needs 5: data/quorvane.spl is left as it was, and "
       "the 3 keys are kept in data/quorvane.spl.rec\n",
       1,
       {{"data/quorvane.spl.rec", file("  3\n" + keys(3))}}},
      {"record: the end of standard input ends it as Escape does",
       nullptr,
       true,
       "d" + fiveKeys,
       "",
       savedLine,
       0,
       {{"data/quorvane.spl", file("5\n" + keys(5, "0.5,-2,-2.5"))},
        {"data/quorvane.spl.bak", keptPathBefore()}}},
      // Read as keys, this path's blanks would be kept as keys and replace it.
      {"record: standard input closed reads no key from a data file",
       dataText("quorvane.spl", "5\n0 ,-2 ,-2.5\n0.1 ,0.65 ,0\n"),
       true,
       "",
       "",
       "",
       0,
       {},
       false,
       {STDIN_FILENO}},

      // Record mode: the files it writes.
      {"record: a second run in the folder changes nothing",
       nullptr,
       true,
       fiveKeys + "\x1b",
       "",
       "quorvane: another run is recording in data/; this one changes nothing\n",
       1,
       {},
       false,
       {},
       true},
      {"record: a side file left by an earlier run is kept",
       dataText("quorvane.spl.rec", "  2\n" + keys(2)),
       true,
       fiveKeys + "\x1b",
       "",
       keptAs("data/quorvane.spl.rec.1") + savedLine,
       0,
       {{"data/quorvane.spl", file(recorded)},
        {"data/quorvane.spl.bak", keptPathBefore()},
        {"data/quorvane.spl.rec", absent},
        {"data/quorvane.spl.rec.1", file("  2\n" + keys(2))}}},
      {"record: ... under the first free name",
       [](const TemporaryFolder& f) {
         f.write("data/quorvane.spl.rec", "  1\n" + keys(1));
         f.write("data/quorvane.spl.rec.1", "older");
       },
       true,
       "\x1b",
       "",
       keptAs("data/quorvane.spl.rec.2"),
       0,
       {{"data/quorvane.spl.rec", absent}, {"data/quorvane.spl.rec.2", file("  1\n" + keys(1))}}},
      {"record: a link at the side file is moved aside, never written through",
       [](const TemporaryFolder& f) {
         f.write("victim", "not the program's");
         fs::create_symlink("../victim", f / "data/quorvane.spl.rec");
       },
       true,
       fiveKeys + "\x1b",
       "",
       keptAs("data/quorvane.spl.rec.1") + savedLine,
       0,
       {{"data/quorvane.spl", file(recorded)},
        {"data/quorvane.spl.bak", keptPathBefore()},
        {"data/quorvane.spl.rec", absent},
        {"data/quorvane.spl.rec.1", "link to ../victim"}}},
      {"record: a link at the replacement's name is never written through",
       [](const TemporaryFolder& f) {
         f.write("victim", "not the program's");
         fs::create_symlink("../victim", f / "data/quorvane.spl.new");
       },
       true,
       fiveKeys + "\x1b",
       "",
       savingFailed("data/quorvane.spl.new", "File exists"),
       1,
       {{"data/quorvane.spl.rec", file("  5\n" + keys(5))},
        {"data/quorvane.spl.bak", keptPathBefore()}}},
      {"record: a folder at the replacement's name is named",
       [](const TemporaryFolder& f) { fs::create_directory(f / "data/quorvane.spl.new"); },
       true,
       fiveKeys + "\x1b",
       "",
       savingFailed("data/quorvane.spl.new", "File exists"),
       1,
       {{"data/quorvane.spl.rec", file("  5\n" + keys(5))},
        {"data/quorvane.spl.bak", keptPathBefore()}}},
      {"record: 10,000 spaces keep 200 keys, and one line counts the rest",
       nullptr,
       true,
       std::string(10000, ' ') + "\x1b",
       "",
       "quorvane: 200 keys saved to data/quorvane.spl (the path before: data/quorvane.spl.bak)\n"
       "quorvane: 9800 more keys were not kept: a path holds at most 200 keys\n",
       0,
       {{"data/quorvane.spl", file("200\n" + keys(200))},
        {"data/quorvane.spl.bak", keptPathBefore()}}},

      // Record mode on a disk that is full, or fills.
      {"record: a disk too full for the side file refuses at the start",
       nullptr,
       true,
       fiveKeys + "\x1b",
       "",
       "quorvane: cannot record in data/: data/quorvane.spl.rec cannot be made: File too large; "
       "this run changes nothing\n",
       1,
       {},
       false,
       {},
       false,
       "none",
       0},
      {.name = "record: data/ on a read-only file system refuses at the start",
       .record = true,
       .keys = fiveKeys + "\x1b",
       .err = "quorvane: cannot record in data/: data/quorvane.spl.rec cannot be made: Read-only "
              "file system; this run changes nothing\n",
       .status = 1,
       .readOnlyData = true},
      {"record: a disk that fills midway prints the keys, and says how many the side file holds",
       nullptr,
       true,
       fiveKeys + "\x1b",
       "5\n" + keys(5),
       // The path before is kept first, and is the first file too large.
       "quorvane: error saving data/quorvane.spl.bak.new: File too large; the 5 keys are on "
       "standard output above, as a spline file (data/quorvane.spl.rec holds the first 3)\n",
       1,
       {{"data/quorvane.spl.rec", file("  3\n" + keys(3) + "0,-")}},
       false,
       {},
       false,
       "none",
       70},
      {.name = "record: a disk that fills at the first key leaves no side file",
       .record = true,
       .keys = fiveKeys + "\x1b",
       .out = "5\n" + keys(5),
       .err = "quorvane: error saving data/quorvane.spl.bak.new: File too large; the 5 keys are "
              "on standard output above, as a spline file\n",
       .status = 1,
       .fileBytes = 12},
      {"record: too few keys for a path, on a disk that filled, are printed",
       nullptr,
       true,
       "   \x1b",
       "3\n" + keys(3),
       "quorvane: 3 keys recorded where a path needs 5: data/quorvane.spl is left as it was, and "
       "the 3 keys are on standard output above, as a spline file (data/quorvane.spl.rec holds "
       "the first 1)\n",
       1,
       {{"data/quorvane.spl.rec", file("  1\n" + keys(1) + "0,-2,-2")}},
       false,
       {},
       false,
       "none",
       32},
      {"record: a replaced path keeps its bits",
       [](const TemporaryFolder& f) {
         ASSERT_EQ(chmod((f / "data/quorvane.spl").c_str(), 0600), 0);
       },
       true,
       fiveKeys + "\x1b",
       "",
       savedLine,
       0,
       {{"data/quorvane.spl", file(recorded, "0600")},
        {"data/quorvane.spl.bak", keptPathBefore("0600")}}},
  };
}

// A capture run that ends before its first frame, or is refused, leaves every earlier
// capture as it was; one that runs replaces the earlier video only by a complete one.
std::vector<HostileCase> captureCases() {
  // Static: the cases keep pointers to them.
  static const std::string longName = std::string(247, 'v') + ".mkv";  // 251 bytes
  static const std::string longestName = std::string(251, 'v') + ".mp4";
  const std::string threeKeys = "3\n" + keys(3);
  return {
      {.name = "capture: a 3-key path leaves the earlier .mkv",
       .place = dataText("quorvane.spl", threeKeys),
       .record = false,
       .err = nothingToPlay("3 keys where a path needs 5"),
       .status = 1,
       .capture = "good.mkv"},
      {.name = "capture: a 3-key path leaves the earlier .mp4",
       .place = dataText("quorvane.spl", threeKeys),
       .record = false,
       .err = nothingToPlay("3 keys where a path needs 5"),
       .status = 1,
       .capture = "good.mp4"},
      {.name = "capture: a 3-key path leaves the earlier frames",
       .place = dataText("quorvane.spl", threeKeys),
       .record = false,
       .err = nothingToPlay("3 keys where a path needs 5"),
       .status = 1,
       .capture = "frames"},
      {.name = "capture: a disk that fills during a 2x play on 4 threads ends the run with why",
       .err = "quorvane: cannot write frame fresh/frame-00000.png: File too large\n",
       .status = 1,
       .changes = {{"fresh", anything}},
       .fileBytes = 1000,
       .capture = "fresh",
       .environment = {"QUORVANE_RESOLUTION=2x", "QUORVANE_THREADS=4"}},
      {.name = "capture: a spline that fails to read leaves the earlier video",
       .place = dataText("quorvane.spl", "5\n0,-2,-2.5\n0.1,zz\n"),
       .record = false,
       .out = "error reading spline \nant 5 a: 0\n",
       .err = "quorvane: data/quorvane.spl:3: key 0: pitch is not a number\n",
       .status = 1,
       .capture = "good.mkv"},
      {.name = "capture: a face that fails to load leaves the earlier frames",
       .place = dataText("quorvane.x", "not an object"),
       .record = false,
       .out = "Invalid object!\n",
       .err = "quorvane: data/quorvane.x:1: the file ends in the 9 header lines\n",
       .status = 1,
       .capture = "frames"},
      {.name = "capture: Escape before the first frame leaves the earlier video",
       .record = true,
       .keys = "\x1b",
       .status = 0,
       .capture = "good.mp4"},
      {.name = "capture: a run that plays replaces the earlier video by a complete one",
       .record = false,
       .status = 0,
       .changes = {{"good.mkv", video(26)}},
       .capture = "good.mkv"},
      {.name = "capture: a video name of 251 bytes",
       .record = true,
       .keys = "ddww\x1b",
       .status = 0,
       .changes = {{longName, video(4)}},
       .capture = longName.c_str()},
      {.name = "capture: a video name of 255 bytes",
       .record = true,
       .keys = "ddww\x1b",
       .status = 0,
       .changes = {{longestName, video(4)}},
       .capture = longestName.c_str()},

      // One capture per destination at a time.
      {.name = "capture: a second run to one video refuses before touching it",
       .record = false,
       .err = "quorvane: another run is capturing to good.mkv; this one changes nothing\n",
       .status = 1,
       .changes = {{"good.mkv", anyVideo}},
       .capture = "good.mkv",
       .captureElsewhere = "good.mkv",
       .captureElsewhereReady = "good.mkv.part"},
      {.name = "capture: ... under another name for it",
       .record = false,
       .err = "quorvane: another run is capturing to data/../good.mp4; this one changes nothing\n",
       .status = 1,
       .changes = {{"good.mp4", anyVideo}},
       .capture = "data/../good.mp4",
       .captureElsewhere = "good.mp4",
       .captureElsewhereReady = "good.mp4.part"},
      {.name = "capture: a second run to one frame folder refuses before touching it",
       .record = false,
       .err = "quorvane: another run is capturing to frames/; this one changes nothing\n",
       .status = 1,
       .changes = {{"frames", anything}},
       .capture = "frames/",
       .captureElsewhere = "frames",
       .captureElsewhereReady = "frames/frame-00030.png"},
      {.name = "capture: another video in the same folder goes ahead",
       .record = false,
       .status = 0,
       .changes = {{"good.mkv", anyVideo}, {"other.mkv", video(26)}},
       .capture = "other.mkv",
       .captureElsewhere = "good.mkv",
       .captureElsewhereReady = "good.mkv.part"},
  };
}

// SIGINT, SIGTERM and SIGHUP during a capture end the run as a key would: the video is
// complete and under its name, record mode's keys stay in the side file and a line
// says so; then the process ends by the signal.
std::vector<HostileCase> stopCases() {
  const std::string longPath = "200\n" + keys(200);
  const std::string oneKept = "quorvane: the 1 key kept so far is in data/quorvane.spl.rec\n";
  return {
      {.name = "stop: SIGINT during play replaces the earlier .mp4 by a complete one",
       .place = dataText("quorvane.spl", longPath),
       .record = false,
       .changes = {{"good.mp4", anyVideo}},
       .capture = "good.mp4",
       .stopSignal = SIGINT,
       .stopWhen = "good.mp4.part",
       .endSignal = SIGINT},
      {.name = "stop: SIGTERM during a 2x play on 4 threads completes the .mkv",
       .place = dataText("quorvane.spl", longPath),
       .record = false,
       .changes = {{"good.mkv", anyVideo}},
       .capture = "good.mkv",
       .stopSignal = SIGTERM,
       .stopWhen = "good.mkv.part",
       .endSignal = SIGTERM,
       .environment = {"QUORVANE_RESOLUTION=2x", "QUORVANE_THREADS=4"}},
      {.name = "stop: SIGTERM during record mode completes the .webm and keeps the key",
       .record = true,
       .keys = " ",
       .err = oneKept,
       .changes = {{"stopped.webm", anyVideo}, {"data/quorvane.spl.rec", file("  1\n" + keys(1))}},
       .capture = "stopped.webm",
       .stopSignal = SIGTERM,
       .stopWhen = "stopped.webm.part",
       .endSignal = SIGTERM},
      {.name = "stop: SIGHUP during record mode completes the .mkv and keeps the key",
       .record = true,
       .keys = " ",
       .err = oneKept,
       .changes = {{"stopped.mkv", anyVideo}, {"data/quorvane.spl.rec", file("  1\n" + keys(1))}},
       .capture = "stopped.mkv",
       .stopSignal = SIGHUP,
       .stopWhen = "stopped.mkv.part",
       .endSignal = SIGHUP},
      {.name = "stop: SIGTERM during a frame capture writes every frame queued",
       .record = true,
       .keys = "   ",
       .err = "quorvane: the 3 keys kept so far are in data/quorvane.spl.rec\n",
       .changes = {{"frames", anything}, {"data/quorvane.spl.rec", file("  3\n" + keys(3))}},
       .capture = "frames",
       .stopSignal = SIGTERM,
       .stopWhen = "frames/frame-00030.png",
       .endSignal = SIGTERM},
  };
}

// As a user other than root: what the file's or the folder's bits forbid is not done.
std::vector<HostileCase> unprivilegedCases() {
  const std::string fiveKeys(5, ' ');
  return {
      {"play: a path the user may only read plays",
       [](const TemporaryFolder& f) {
         ASSERT_EQ(chmod((f / "data/quorvane.spl").c_str(), 0444), 0);
       },
       false,
       "",
       "",
       "",
       0,
       {},
       true},
      {"record: a folder the user may not write refuses at the start",
       [](const TemporaryFolder& f) { ASSERT_EQ(chmod((f / "data").c_str(), 0555), 0); },
       true,
       fiveKeys + "\x1b",
       "",
       "quorvane: cannot record in data/: data/quorvane.spl.rec cannot be made: Permission "
       "denied; this run changes nothing\n",
       1,
       {},
       true},
      {.name = "capture: a rename that fails at the end keeps the whole video and names it",
       .place =
           [](const TemporaryFolder& f) {
             // A sticky folder: its files are renamed over only by their owner (root).
             fs::create_directory(f / "sticky");
             ASSERT_EQ(chmod((f / "sticky").c_str(), 01777), 0);
             f.write("sticky/good.mkv", "root's own");
           },
       .record = false,
       .err = "quorvane: cannot write video sticky/good.mkv: cannot rename sticky/good.mkv.part "
              "to its name: Operation not permitted; the whole video is kept as "
              "sticky/good.mkv.part\n",
       .status = 1,
       .changes = {{"sticky/good.mkv.part", video(26)}},
       .unprivileged = true,
       .capture = "sticky/good.mkv",
       .needsRoot = true},
  };
}

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.name; }

class HostileUsers : public testing::TestWithParam<HostileCase> {};

// Runs the case in a fresh small scene and checks what it says and leaves.
TEST_P(HostileUsers, EachCaseSaysWhatHappenedAndWritesNothingElse) {
  const HostileCase& c = GetParam();
  std::string why;
  if (c.unprivileged && getuid() == 0 && unprivilegedProgram(&why).empty()) {
    GTEST_SKIP() << "running as root, and " << why;
  }
  if (c.needsRoot && getuid() != 0) GTEST_SKIP() << "needs a file of another user than this one";
  if (c.readOnlyData && !readOnlyMountsPossible(why)) GTEST_SKIP() << why;
  TemporaryFolder folder;
  writeSmallScene(folder);
  if (c.capture != nullptr) placeEarlierCaptures(folder);
  if (c.place) c.place(folder);
  FolderSnapshot expected = snapshotOf(folder.path());
  std::unique_ptr<RecordingElsewhere> elsewhere;
  if (c.anotherRunRecording) {
    elsewhere = std::make_unique<RecordingElsewhere>(folder.path());
    ASSERT_TRUE(elsewhere->running()) << c.name;
  } else if (c.captureElsewhere != nullptr) {
    elsewhere = std::make_unique<RecordingElsewhere>(folder.path(), c.captureElsewhere,
                                                     c.captureElsewhereReady);
    ASSERT_TRUE(elsewhere->running()) << c.name;
  }
  for (const auto& [path, entry] : c.changes) {
    if (entry == absent) {
      expected.erase(path);
    } else {
      expected[path] = entry;
    }
  }

  const RunResult r = runCase(c, folder);
  EXPECT_FALSE(r.timedOut) << c.name;
  EXPECT_EQ(r.out, c.out) << c.name;
  EXPECT_EQ(addedLines(r.err), c.err) << c.name;
  EXPECT_EQ(r.status, c.endSignal != 0 ? -1 : c.status) << c.name << "\nstderr: " << r.err;
  EXPECT_EQ(r.signal, c.endSignal) << c.name << "\nstderr: " << r.err;
  // What the run in the background did is part of what the folder holds at the end, so it
  // is ended first: a record run there makes its side file some time after it takes the
  // lock, and removes it again when its input ends with no key kept.
  if (elsewhere) {
    EXPECT_EQ(elsewhere->end(), 0) << c.name;
  }
  FolderSnapshot after = snapshotOf(folder.path());
  checkLooseChanges(c.name, folder.path(), c.changes, expected, after);
  EXPECT_TRUE(after == expected) << c.name << "\n" << differences(expected, after);
  chmod((folder / "data").c_str(), 0755);  // so that the folder can be removed
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileUsers, testing::ValuesIn(hostileCases()), NamedCase());
// A capture run that ends before its first frame, or is refused, leaves every earlier
// capture as it was; one that runs replaces the earlier video only by a complete one.
INSTANTIATE_TEST_SUITE_P(Capture, HostileUsers, testing::ValuesIn(captureCases()), NamedCase());
INSTANTIATE_TEST_SUITE_P(Stop, HostileUsers, testing::ValuesIn(stopCases()), NamedCase());
INSTANTIATE_TEST_SUITE_P(Unprivileged, HostileUsers, testing::ValuesIn(unprivilegedCases()),
                         NamedCase());
}  // namespace
