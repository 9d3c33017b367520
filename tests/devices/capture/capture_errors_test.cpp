// Capture names that cannot be written, on the real executable: one line naming the name
// and the reason, status 1, before any frame and nothing written; and the progress line a
// headless capture draws when standard error is a terminal.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "support/read_only_mount.h"
#include "support/run_program.h"
#include "support/shipped_data.h"
#include "support/unprivileged_user.h"

namespace {
namespace fs = std::filesystem;

// Lists what lies below folder by path alone, so a set taken before a run and one taken after
// compare equal only if no name came or went. A change in a file's contents does not show here.
std::set<std::string> everyPath(const fs::path& folder) {
  std::set<std::string> paths;
  std::error_code error;
  // A folder that may not be opened is still listed itself, only not entered. With the error_code
  // forms a failure does not throw: it ends the walk, and the paths found so far are returned.
  for (auto it = fs::recursive_directory_iterator(
           folder, fs::directory_options::skip_permission_denied, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    paths.insert(it->path().string());
  }
  return paths;
}

// The program in folder with the capture name; as an unprivileged user when asked and
// the tests run as root (permissions do not bind root).
RunResult runCapture(const fs::path& folder, const std::string& capture, bool asUser,
                     const fs::path& readOnly) {
  // The mount, the working folder and the environment are set in the child, just before execl
  // turns it into the program, so the test process keeps its own.
  if (!readOnly.empty()) {
    return runInChild([&] {
      std::string why;
      if (chdir(folder.c_str()) != 0 || !mountReadOnlyHere(readOnly, why)) {
        std::fprintf(stderr, "no read-only mount: %s\n", why.c_str());
        // Status 126 means the case could not be set up, and the caller skips it. _exit leaves out
        // the exit handlers the child has from the test process.
        _exit(126);
      }
      setenv("QUORVANE_DISPLAY", "none", 1);
      setenv("QUORVANE_CAPTURE", capture.c_str(), 1);
      execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
      // Reached only if execl failed, as it does not return otherwise; 127 then fails the status
      // check instead of counting as a skip.
      _exit(127);
    });
  }
  // A user other than root is already bound by the folders' modes, so the program can run directly
  // even when asUser is set.
  if (!asUser || geteuid() != 0) {
    return runProgram({QUORVANE_EXE}, folder.string(), "",
                      {{"QUORVANE_DISPLAY", "none"}, {"QUORVANE_CAPTURE", capture}});
  }
  std::string why;
  const std::string program = executableForUnprivileged(why);
  if (program.empty()) return RunResult{"", why + "\n", 126};  // reported as skipped
  return runInChild([&] {
    if (chdir(folder.c_str()) != 0 || !becomeUnprivileged()) {
      std::fprintf(stderr, "cannot become uid %u: %s\n", unprivilegedUser, std::strerror(errno));
      _exit(126);
    }
    setenv("QUORVANE_DISPLAY", "none", 1);
    setenv("QUORVANE_CAPTURE", capture.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
}

// Each case gets a fresh folder, puts its obstacle there, runs the program and then compares
// status, both output streams and the list of paths.
TEST(CaptureErrors, ANameThatCannotBeWrittenEndsTheRunBeforeAnyFrame) {
  const std::string endings =
      "; QUORVANE_CAPTURE takes a folder or a file ending in .mkv, "
      ".mp4 or .webm";
  const std::string video = "video ", frames = "frames to ";
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> prepare;  // makes the case, gives the name
    std::string written;                                  // "cannot write " what
    std::string message;  // after "NAME: ", with @ for the test's folder
    bool asUser = false;
    const char* readOnly = nullptr;  // a folder (in the test's) mounted read-only for the run
  };
  // The long video name has 252 + 4 = 256 bytes, one more than the 255 that Linux file systems
  // commonly allow for one name. The folder name of 300 is past that limit without any ending.
  const Case cases[] = {
      {"an unknown ending", [](const fs::path& b) { return (b / "demo.avi").string(); }, video,
       "unknown ending \".avi\"" + endings},
      {"a video in a missing folder",
       [](const fs::path& b) { return (b / "missing/demo.mp4").string(); }, video,
       "the folder @/missing does not exist"},
      {"a video under a file",
       [](const fs::path& b) {
         // An empty file is enough: the name's parent exists but is no folder, which must be told
         // apart from a missing one.
         std::FILE* file = std::fopen((b / "plain").c_str(), "w");
         std::fclose(file);
         return (b / "plain/demo.mkv").string();
       },
       video, "@/plain is not a folder"},
      {"a video name held by a folder",
       [](const fs::path& b) {
         fs::create_directory(b / "old.webm");
         return (b / "old.webm").string();
       },
       video, "a folder has that name"},
      {"a folder at the video's temporary name",
       [](const fs::path& b) {
         fs::create_directory(b / "x.mkv.part");
         return (b / "x.mkv").string();
       },
       video, "@/x.mkv.part, where the video is written before it is complete, is a folder"},
      {"a FIFO at the video's name",
       [](const fs::path& b) {
         // Opening a FIFO for writing waits for a reader and none comes here, so a run that opened
         // the name before looking at its type would hang.
         mkfifo((b / "pipe.mp4").c_str(), 0644);
         return (b / "pipe.mp4").string();
       },
       video, "@/pipe.mp4 is not a regular file"},
      {"a video in a folder the user may not write",
       [](const fs::path& b) {
         fs::create_directory(b / "closed");
         // No one gets write permission. The owner bits bind an ordinary user running the tests,
         // the others bits the user a root run changes to, who does not own the folder.
         fs::permissions(b / "closed", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         return (b / "closed/demo.mp4").string();
       },
       video, "the folder @/closed cannot be written: Permission denied", true},
      {"a video in a folder on a read-only file system",
       [](const fs::path& b) {
         // The mount needs a folder to sit on. Its modes are left alone, so the refusal comes from
         // the read-only file system and not from permissions.
         fs::create_directory(b / "mounted");
         return (b / "mounted/demo.mkv").string();
       },
       video, "the folder @/mounted cannot be written: Read-only file system", false, "mounted"},
      {"a video name too long for the folder",
       [](const fs::path& b) { return (b / (std::string(252, 'v') + ".mkv")).string(); }, video,
       "File name too long"},
      {"a folder name too long to check",
       [](const fs::path& b) { return (b / std::string(300, 'f')).string(); }, frames,
       "File name too long"},
      {"a folder behind a symlink loop",
       [](const fs::path& b) {
         // The link points at itself, so resolving any path through it runs into the system's
         // limit on links.
         fs::create_symlink(b / "loop", b / "loop");
         return (b / "loop/frames").string();
       },
       frames, "Too many levels of symbolic links"},
      {"a folder the user may not look into",
       [](const fs::path& b) {
         fs::create_directory(b / "locked");
         // Without search permission even the question whether locked/frames exists is refused.
         fs::permissions(b / "locked", fs::perms::none);
         return (b / "locked/frames").string();
       },
       frames, "Permission denied", true},
      {"a missing folder under one the user may not write",
       [](const fs::path& b) {
         // Missing parents of a capture folder are made on demand, so the refusal comes when new
         // has to be made inside closed.
         fs::create_directory(b / "closed");
         fs::permissions(b / "closed", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         return (b / "closed/new/frames").string();
       },
       frames, "Permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TemporaryFolder folder;
    if (!copyShippedDataSet(folder.path())) GTEST_SKIP() << "no data set in " QUORVANE_DATA_DIR;
    fs::copy_file(shippedDataPath("quorvane.spl"), folder / "data/quorvane.spl");
    // The unprivileged user can enter the folder and read the data set, but not write at its top.
    fs::permissions(folder.path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string name = c.prepare(folder.path());
    // Taken after prepare, so the obstacle itself is in both lists.
    const std::set<std::string> before = everyPath(folder.path());
    // A walk that failed at once gives an empty set, and two empty sets would pass the last check
    // without proving anything.
    ASSERT_FALSE(before.empty());
    const RunResult result = runCapture(folder.path(), name, c.asUser,
                                        c.readOnly != nullptr ? folder / c.readOnly : fs::path());
    // The folder can be removed again, whoever ran.
    std::error_code error;
    // Done before the skip below, so a skipped case is restored too, and the last walk can look
    // inside these folders. A name the case did not make only sets error, which is ignored.
    for (const char* held : {"locked", "closed"})
      fs::permissions(folder.path() / held, fs::perms::owner_all, error);
    // GTEST_SKIP would leave the whole test, so a case that could not be set up is only printed
    // and the next one goes on.
    if (result.status == 126) {
      std::printf("[ SKIPPED  ] %s: %s", c.what, result.err.c_str());
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The folder's path is known only now: "@/missing" becomes that path followed by "/missing".
    std::string message = c.message;
    for (std::size_t at; (at = message.find('@')) != std::string::npos;)
      message.replace(at, 1, folder.path().string());
    // The whole of standard error is compared, so a further line, such as one about a frame, fails
    // the case.
    EXPECT_EQ(result.err, "DOS MEM: 9f00:0000\nquorvane: cannot write " + c.written + name + ": " +
                              message + "\n");
    EXPECT_EQ(everyPath(folder.path()), before);
  }
}

// Standard error on a terminal: the headless capture keeps one line up to date and ends
// it with the last count: of the path's frames in play mode, on its own in record mode.
// In a narrow terminal each state fits in a line (one that wrapped would leave a line
// behind at every redraw): the rate goes first, then the time.
TEST(CaptureProgress, AHeadlessCaptureOnATerminalKeepsOneLineUpToDate) {
  struct Case {
    const char* capture;
    const char* keys;        // null: play mode
    unsigned short columns;  // of the terminal; 0: unknown
    const char* last;        // how the last state begins
    bool rateShown;
  };
  // At 12 columns only the 10 characters of "quorvane: " are asked for, as the count may be cut;
  // at 40 the count must still be whole and the rate gone.
  for (const Case& c : {Case{"frames", nullptr, 0, "\rquorvane: 26 of 26 frames, ", true},
                        Case{"demo.mkv", "ddww\x1b", 0, "\rquorvane: 4 frames, ", true},
                        Case{"frames", nullptr, 40, "\rquorvane: 26 of 26 frames, ", false},
                        Case{"demo.mkv", "ddww\x1b", 12, "\rquorvane: ", false}}) {
    SCOPED_TRACE(std::string(c.capture) + " at " + std::to_string(c.columns) + " columns");
    const TemporaryFolder folder;
    if (!copyShippedDataSet(folder.path())) GTEST_SKIP() << "no data set in " QUORVANE_DATA_DIR;
    // A short path of the test's own replaces the shipped one, so the frame total is fixed. The
    // first line counts the five pairs of lines after it.
    std::string spline = "5\n";
    for (int k = 0; k < 5; ++k) spline += std::to_string(k) + ",-2,-2.5\n0.1,0.65,0\n";
    folder.write("data/quorvane.spl", spline);
    folder.write("keys", c.keys != nullptr ? c.keys : "");
    int terminal = -1, screen = -1;
    winsize size{};
    size.ws_col = c.columns;
    size.ws_row = c.columns == 0 ? 0 : 24;
    // terminal is the end the test reads, screen the end the program writes to as if to a real
    // terminal. A size of all zeros is how a terminal reports that it does not know its size.
    ASSERT_EQ(openpty(&terminal, &screen, nullptr, nullptr, &size), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int keys = open((folder / "keys").c_str(), O_RDONLY);
      if (chdir(folder.path().c_str()) != 0 || keys < 0) _exit(127);
      // Only standard error goes to the terminal, so nothing from standard output mixes with what
      // the test reads.
      dup2(keys, STDIN_FILENO);
      dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
      dup2(screen, STDERR_FILENO);
      setenv("QUORVANE_DISPLAY", "none", 1);
      setenv("QUORVANE_CAPTURE", c.capture, 1);
      if (c.keys != nullptr) {
        execl(QUORVANE_EXE, QUORVANE_EXE, "record", static_cast<char*>(nullptr));
      } else {
        execl(QUORVANE_EXE, QUORVANE_EXE, static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    // While the parent held this end open, the reads below would not end when the child does. Once
    // the last copy is closed, read gives 0 or, on Linux, an error, and the loop stops at either.
    close(screen);
    std::string shown;
    char buffer[4096];
    ssize_t n;
    while ((n = read(terminal, buffer, sizeof buffer)) > 0) shown.append(buffer, buffer + n);
    close(terminal);
    int status = 0;
    // Waiting comes after reading to the end: a child facing a full terminal buffer would block
    // and never exit.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    const std::size_t last = shown.rfind("\rquorvane: ");
    ASSERT_NE(last, std::string::npos) << shown;
    EXPECT_EQ(shown.compare(last, std::strlen(c.last), c.last), 0) << shown;
    // The search starts at the last redraw, so a rate shown in an earlier state does not count.
    EXPECT_EQ(shown.find(" frames/s, ", last) != std::string::npos, c.rateShown) << shown;
    // The line discipline turns the line's end into CR LF.
    EXPECT_EQ(shown.substr(shown.size() - 5), "\x1b[K\r\n") << shown;
    if (c.columns == 0) continue;
    for (std::size_t at = shown.find("\rquorvane: "); at != std::string::npos;
         at = shown.find("\rquorvane: ", at + 1)) {
      const std::size_t end = shown.find("\x1b[K", at);
      ASSERT_NE(end, std::string::npos) << shown;
      // The 1 taken off is the carriage return. The limit is strict: 40 columns allow 39
      // characters, which keeps the last column free.
      EXPECT_LT(end - at - 1, c.columns) << shown.substr(at, end - at);
    }
  }
}
}  // namespace
