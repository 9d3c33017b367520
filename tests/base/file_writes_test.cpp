// Write-all loops and file replacement: every byte arrives, failures are told, nothing is left.
#include "base/file_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/folder_snapshot.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
  return bytes;
}

// A megabyte into a pipe that a slow reader drains, while a timer interrupts
// the writer every 200 microseconds: the writes come back short or with EINTR,
// and every byte still arrives in order.
TEST(WriteAll, WritesOnAfterShortWritesAndInterruptions) {
  const RunResult run = runInChild([] {
    int ends[2];
    if (::pipe(ends) != 0) return;
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, nullptr);  // the reader never takes the signal
    const std::string sent = pattern(std::size_t{1} << 20);
    std::string received;
    std::thread reader([&] {
      char block[4096];
      for (ssize_t n; (n = ::read(ends[0], block, sizeof block)) > 0;) {
        received.append(block, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
    struct sigaction action {};
    action.sa_handler = [](int) {};
    action.sa_flags = 0;  // no restart: a blocked write returns early
    sigaction(SIGALRM, &action, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    const itimerval every{{0, 200}, {0, 200}};
    setitimer(ITIMER_REAL, &every, nullptr);
    const bool written = writeAll(ends[1], sent);
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    ::close(ends[1]);
    reader.join();
    std::printf("%s %s", written ? "written" : "failed", received == sent ? "whole" : "broken");
  });
  EXPECT_EQ(run.out, "written whole");
}

TEST(WriteAll, FailuresAreToldByErrno) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  const struct {
    const char* name;
    int fd;
    int error;
  } cases[] = {{"device full", full, ENOSPC}, {"not open for writing", readOnly, EBADF}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(writeAll(c.fd, "bytes")) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
    errno = 0;
    EXPECT_FALSE(writeAllAt(c.fd, "bytes", 3)) << c.name;
    EXPECT_EQ(errno, c.error) << c.name;
  }
  ::close(full);
  ::close(readOnly);
}

TEST(WriteAllAt, WritesAtTheOffsetAndLeavesThePosition) {
  TemporaryFolder folder;
  const fs::path path = folder.write("file", "0123456789");
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::lseek(fd, 2, SEEK_SET), 2);
  EXPECT_TRUE(writeAllAt(fd, "abc", 6));
  EXPECT_TRUE(writeAllAt(fd, "xyz", 12));  // past the end: the gap reads as zeros
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 2);
  ::close(fd);
  EXPECT_EQ(readWholeFile(path), std::string("012345abc9\0\0xyz", 15));
}

// The files in a folder, by name.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t permissions(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The new file's bits under umask 022, and nothing beside it afterwards.
TEST(ReplaceFile, ReplacesWholeWithTheBitsAsked) {
  const mode_t savedMask = ::umask(022);
  const struct {
    const char* name;
    mode_t existing;  // 0: no file there before
    bool namedTemporary;
    mode_t mode;
    bool keepMode;
    mode_t expected;
  } cases[] = {
      {"named, new file", 0, true, 0644, false, 0644},
      {"named, over a 0600 file", 0600, true, 0644, false, 0644},
      {"named, keeping a 0600 file's bits", 0600, true, 0644, true, 0600},
      {"fresh name, new file", 0, false, 0666, false, 0644},
      {"fresh name, over a 0640 file", 0640, false, 0666, false, 0644},
      {"fresh name, keeping a 0600 file's bits", 0600, false, 0666, true, 0600},
      {"fresh name, keep with no file there", 0, false, 0666, true, 0644},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    const fs::path path = folder / "target.spl";
    if (c.existing != 0) {
      folder.write("target.spl", "old bytes, more of them than the new");
      ASSERT_EQ(::chmod(path.c_str(), c.existing), 0);
    }
    const std::string temporary = (folder / "target.spl.new").string();
    const FileReplacement how{c.namedTemporary ? temporary.c_str() : nullptr, c.mode, c.keepMode};
    EXPECT_EQ(replaceFile(path.c_str(), "new", how), 0) << c.name;
    EXPECT_EQ(readWholeFile(path), "new") << c.name;
    EXPECT_EQ(permissions(path), c.expected) << c.name;
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"target.spl"}) << c.name;
  }
  ::umask(savedMask);
}

// A replacement that fails leaves the old file, or the folder in its place,
// as it was, removes what it wrote, and tells the errno of the failed step.
TEST(ReplaceFile, FailureLeavesTheOldFileAndNoTemporary) {
  const struct {
    const char* name;
    bool targetIsFolder;
    const char* temporary;  // relative to the folder; null: a fresh name
    int error;
    bool atTemporary;
  } cases[] = {
      {"the temporary's folder is missing", false, "missing/target.new", ENOENT, true},
      {"a folder is in the way, named temporary", true, "target.new", EISDIR, false},
      {"a folder is in the way, fresh name", true, nullptr, EISDIR, false},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    const fs::path path = folder / "target";
    if (c.targetIsFolder) {
      folder.write("target/inside", "kept");
    } else {
      folder.write("target", "old");
    }
    const std::string temporary = c.temporary ? (folder / c.temporary).string() : std::string();
    const FileReplacement how{c.temporary ? temporary.c_str() : nullptr, 0644, false};
    bool atTemporary = !c.atTemporary;
    EXPECT_EQ(replaceFile(path.c_str(), "new", how, &atTemporary), c.error) << c.name;
    EXPECT_EQ(atTemporary, c.atTemporary) << c.name;
    if (c.targetIsFolder) {
      EXPECT_EQ(readWholeFile(path / "inside"), "kept") << c.name;
    } else {
      EXPECT_EQ(readWholeFile(path), "old") << c.name;
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"target"}) << c.name;
  }

  // A name alone is replaced in the working folder.
  TemporaryWorkingFolder working;
  EXPECT_EQ(replaceFile("alone", "bytes"), 0);
  EXPECT_EQ(readWholeFile("alone"), "bytes");
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"alone", "data"}));
}
// Whatever lies at a named temporary path is not ours: it is never written, followed
// or removed, and the file it would replace stays as it was.
TEST(ReplaceFile, NeverWritesOverOrThroughWhatLiesAtTheNamedTemporary) {
  const struct {
    const char* name;
    std::function<void(const TemporaryFolder&)> place;
  } cases[] = {
      {"a file", [](const TemporaryFolder& f) { f.write("target.new", "someone's"); }},
      {"a link to a file elsewhere",
       [](const TemporaryFolder& f) {
         f.write("elsewhere", "someone's");
         fs::create_symlink(f / "elsewhere", f / "target.new");
       }},
      {"a link to nothing",
       [](const TemporaryFolder& f) { fs::create_symlink(f / "elsewhere", f / "target.new"); }},
      {"a folder", [](const TemporaryFolder& f) { f.write("target.new/inside", "someone's"); }},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    folder.write("target", "old");
    c.place(folder);
    const FolderSnapshot before = snapshotOf(folder.path());
    const std::string temporary = (folder / "target.new").string();
    bool atTemporary = false;
    EXPECT_EQ(replaceFile((folder / "target").c_str(), "new", {temporary.c_str(), 0644, false},
                          &atTemporary),
              EEXIST)
        << c.name;
    EXPECT_TRUE(atTemporary) << c.name;
    const FolderSnapshot after = snapshotOf(folder.path());
    EXPECT_TRUE(after == before) << c.name << "\n" << differences(before, after);
  }
}
}  // namespace
