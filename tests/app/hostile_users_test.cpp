// Hostile and unlucky users on the real executable: each case's messages and status, and
// nothing written in the folder but what the case says.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/folder_snapshot.h"
#include "support/small_scene.h"
#include "support/unprivileged_user.h"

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
std::string savingFailed(const std::string& at, const std::string& why) {
  return "quorvane: error saving " + at + ": " + why +
         "; the keys are kept in data/quorvane.spl.rec\n";
}

// A record run of the real executable in folder, started in the background, that holds
// its lock until the object goes: then its input ends, which ends it with no key kept.
class RecordingElsewhere {
 public:
  explicit RecordingElsewhere(const fs::path& folder) {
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
      execl(QUORVANE_EXE, QUORVANE_EXE, "record", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ends[0]);
    input_ = ends[1];
    // Running once the folder's lock is taken: until then a try to take it succeeds.
    const int data = open((folder / "data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
  ~RecordingElsewhere() {
    if (input_ >= 0) close(input_);
    int status = 0;
    if (pid_ > 0) waitpid(pid_, &status, 0);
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
  const char* name;
  std::function<void(const TemporaryFolder&)> place;  // on top of the small scene
  bool record;
  std::string keys;  // standard input; it ends after them
  std::string out;
  std::string err;  // the lines the program adds on standard error
  int status;
  // What the run leaves different in the folder: a path's new snapshot entry, or absent.
  std::map<std::string, std::string> changes = {};
  // How the program is started: as an unprivileged user (when the tests run as root),
  // with standard descriptors closed, with another record run holding the folder, on
  // which screen.
  bool unprivileged = false;
  std::vector<int> closedDescriptors = {};
  bool anotherRunRecording = false;
  const char* display = "none";
};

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
  std::vector<char*> env;
  for (std::string& s : settings) env.push_back(s.data());
  env.push_back(nullptr);
  const std::string dir = folder.path().string();
  const bool asUser = c.unprivileged && getuid() == 0;
  const std::string program = asUser ? unprivilegedProgram() : QUORVANE_EXE;
  return runInChild(
      [&] {
        if (chdir(dir.c_str()) != 0) _exit(126);
        if (asUser && !becomeUnprivileged()) _exit(125);
        for (int fd : c.closedDescriptors) close(fd);
        char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>("record"), nullptr};
        if (!c.record) args[1] = nullptr;
        execve(program.c_str(), args, env.data());
        _exit(127);
      },
      c.keys, std::chrono::seconds(30));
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
       "the keys are kept in data/quorvane.spl.rec\n",
       1,
       {{"data/quorvane.spl.rec", file("  3\n" + keys(3))}}},
      {"record: the end of standard input ends it as Escape does",
       nullptr,
       true,
       "d" + fiveKeys,
       "",
       "",
       0,
       {{"data/quorvane.spl", file("5\n" + keys(5, "0.5,-2,-2.5"))}}},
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
       keptAs("data/quorvane.spl.rec.1"),
       0,
       {{"data/quorvane.spl", file(recorded)},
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
       keptAs("data/quorvane.spl.rec.1"),
       0,
       {{"data/quorvane.spl", file(recorded)},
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
       {{"data/quorvane.spl.rec", file("  5\n" + keys(5))}}},
      {"record: a folder at the replacement's name is named",
       [](const TemporaryFolder& f) { fs::create_directory(f / "data/quorvane.spl.new"); },
       true,
       fiveKeys + "\x1b",
       "",
       savingFailed("data/quorvane.spl.new", "File exists"),
       1,
       {{"data/quorvane.spl.rec", file("  5\n" + keys(5))}}},
      {"record: a replaced path keeps its bits",
       [](const TemporaryFolder& f) {
         ASSERT_EQ(chmod((f / "data/quorvane.spl").c_str(), 0600), 0);
       },
       true,
       fiveKeys + "\x1b",
       "",
       "",
       0,
       {{"data/quorvane.spl", file(recorded, "0600")}}},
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
      {"record: a folder the user may not write names the replacement",
       [](const TemporaryFolder& f) { ASSERT_EQ(chmod((f / "data").c_str(), 0555), 0); },
       true,
       fiveKeys + "\x1b",
       "",
       "quorvane: error saving data/quorvane.spl.new: Permission denied\n",
       1,
       {},
       true},
  };
}

class HostileUsers : public testing::TestWithParam<HostileCase> {};

// Runs the case in a fresh small scene and checks what it says and leaves.
TEST_P(HostileUsers, EachCaseSaysWhatHappenedAndWritesNothingElse) {
  const HostileCase& c = GetParam();
  std::string why;
  if (c.unprivileged && getuid() == 0 && unprivilegedProgram(&why).empty()) {
    GTEST_SKIP() << "running as root, and " << why;
  }
  TemporaryFolder folder;
  writeSmallScene(folder);
  if (c.place) c.place(folder);
  std::unique_ptr<RecordingElsewhere> elsewhere;
  if (c.anotherRunRecording) {
    elsewhere = std::make_unique<RecordingElsewhere>(folder.path());
    ASSERT_TRUE(elsewhere->running()) << c.name;
  }
  FolderSnapshot expected = snapshotOf(folder.path());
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
  EXPECT_EQ(r.status, c.status) << c.name << "\nstderr: " << r.err;
  const FolderSnapshot after = snapshotOf(folder.path());
  EXPECT_TRUE(after == expected) << c.name << "\n" << differences(expected, after);
  chmod((folder / "data").c_str(), 0755);  // so that the folder can be removed
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileUsers, testing::ValuesIn(hostileCases()), NamedCase());
INSTANTIATE_TEST_SUITE_P(Unprivileged, HostileUsers, testing::ValuesIn(unprivilegedCases()),
                         NamedCase());
}  // namespace
