// Record-mode keys, the side file that keeps them and the final save.
#include "app/record_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#include "app/camera_path.h"
#include "app/path_backup.h"
#include "app/scene.h"
#include "app/spline_stream.h"
#include "app/spline_writer.h"
#include "app/text_mode.h"
#include "base/file_writes.h"
#include "base/folder_lock.h"
#include "effects/bump_maps.h"
#include "machine/console.h"

namespace {
constexpr int escapeCode = 0x1B;
constexpr int spaceCode = 0x20;

// Each move is one single-precision addition to one camera field.
struct KeyMove {
  int code;
  float Camera::*field;
  float step;
};
constexpr KeyMove keyMoves[] = {
    {'a', &Camera::x, -0.5f},      {'d', &Camera::x, 0.5f},      {'e', &Camera::y, -0.5f},
    {'c', &Camera::y, 0.5f},       {'s', &Camera::z, -0.5f},     {'w', &Camera::z, 0.5f},
    {'t', &Camera::roll, 0.05f},   {'b', &Camera::roll, -0.05f}, {'y', &Camera::pitch, 0.05f},
    {'h', &Camera::pitch, -0.05f}, {'j', &Camera::yaw, 0.05f},   {'g', &Camera::yaw, -0.05f},
};

constexpr int homeScanCode = 71;

// The scan code of an extended key comes next.
bool afterExtendedPrefix = false;
// The last key read was an upper-case letter whose lower case acts.
bool upperCaseRead = false;

bool isUpperCaseOfRecordKey(int code) {
  if (code < 'A' || code > 'Z') return false;
  const int lower = code - 'A' + 'a';
  if (lower == 'n') return true;
  for (const KeyMove& move : keyMoves) {
    if (move.code == lower) return true;
  }
  return false;
}

Camera recordedKeys[maxRecordedKeys];

// The side file: "%3d\n" count field at offset 0, then the keys.
constexpr off_t sideCountBytes = 4;
int sideFile = -1;
off_t sideFileEnd = 0;
bool sideFileIntact = false;  // every write to it so far succeeded, and reached the disk
// The keys the side file holds on disk, as its count field says (read by any thread).
std::atomic<int> sideFileKeys{0};
std::atomic<bool> recordingOpen{false};  // between beginRecording and finishRecording
long long keysDropped = 0;               // spaces pressed once maxRecordedKeys were kept
static_assert(maxRecordedKeys <= 999, "the side file's count field holds 3 digits");

bool writeSideCount(int count) {
  char field[16];  // count is at most maxRecordedKeys: always 3 digits or fewer
  std::snprintf(field, sizeof field, "%3d\n", count);
  return writeAllAt(sideFile, std::string_view(field, sideCountBytes), 0) &&
         ::fdatasync(sideFile) == 0;
}

void closeSideFile() {
  if (sideFile >= 0) ::close(sideFile);
  sideFile = -1;
}

// A fresh file of our own: never one found at the name, never through a link there
// (beginRecording has moved whatever an earlier run left). Only a side file of this
// process's own earlier recording is removed first. One that cannot take its count
// (a full disk) is removed again: an empty side file keeps nothing.
void startSideFile() {
  if (sideFile >= 0) ::unlink(recordSideFilePath);
  closeSideFile();
  sideFileKeys = 0;
  keysDropped = 0;
  sideFile = ::open(recordSideFilePath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  sideFileEnd = sideCountBytes;
  sideFileIntact = sideFile >= 0 && writeSideCount(0);
  if (sideFileIntact) {
    syncFolderOf(recordSideFilePath);
  } else if (sideFile >= 0) {
    closeSideFile();
    ::unlink(recordSideFilePath);
  }
}

// The key reaches the disk before the count that covers it, so the file stays
// readable at every moment (at worst it holds one key beyond its count).
void appendToSideFile(const std::string& key, int count) {
  if (!sideFileIntact) return;
  sideFileIntact = writeAllAt(sideFile, key, sideFileEnd) && ::fdatasync(sideFile) == 0;
  sideFileEnd += static_cast<off_t>(key.size());
  sideFileIntact = sideFileIntact && writeSideCount(count);
  if (sideFileIntact) {
    sideFileKeys = count;
  } else if (sideFileKeys == 0) {
    // It keeps no key (the disk filled at the first): nothing is left for the next run.
    closeSideFile();
    ::unlink(recordSideFilePath);
  }
}

bool pathBeforeKept = false;  // the last save kept the path before as pathBackupPath
std::string savedLine;        // what the last save did, for recordingSavedLine

// Whether the side file holds every key recorded.
bool sideFileHoldsAll() { return sideFileIntact && sideFileKeys == keysRecorded; }

std::string keysText(int count) { return std::to_string(count) + (count == 1 ? " key" : " keys"); }

// When the process ends in the middle of a recording (a capture that fills the
// disk, a window that fails), whoever ran it learns where the keys are.
void noteKeptKeysAtExit() {
  const int kept = sideFileKeys;
  if (!recordingOpen || kept <= 0) return;
  std::fprintf(stderr, "quorvane: the %s kept so far %s in %s\n", keysText(kept).c_str(),
               kept == 1 ? "is" : "are", recordSideFilePath);
}

// The recorded keys as a spline file: the count, a line end, the keys.
std::string recordedSpline() {
  std::string content = std::to_string(keysRecorded) + "\n";
  for (int i = 0; i < keysRecorded && i < maxRecordedKeys; ++i) {
    content += formatCameraKey(recordedKeys[i]);
  }
  return content;
}

// Where the keys are when the spline file keeps none of them: the side file when it
// holds them all, else standard output, which gets them as a spline file now.
std::string keepKeysElsewhere() {
  const std::string keys =
      keysRecorded == 1 ? "the key is" : "the " + keysText(keysRecorded) + " are";
  if (sideFileHoldsAll()) return keys + " kept in " + recordSideFilePath;
  const std::string content = recordedSpline();
  std::fwrite(content.data(), 1, content.size(), stdout);
  std::fflush(stdout);
  std::string where = keys + " on standard output above, as a spline file";
  if (sideFileKeys > 0) {
    where += " (" + std::string(recordSideFilePath) + " holds the first " +
             std::to_string(sideFileKeys.load()) + ")";
  }
  return where;
}

// Whether the folder can keep the keys: the side file made (and removed again), which
// is also how the final replacement is made beside the spline file. The reason when not.
bool folderKeepsKeys(std::string& why) {
  const int fd =
      ::open(recordSideFilePath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    why = std::strerror(error);
    // Without the folder the scene cannot load either, and says so in its own words.
    struct stat info {};
    return error == ENOENT && ::stat(recordFolderPath, &info) != 0;
  }
  bool ok = writeAllAt(fd, "  0\n", 0) && ::fdatasync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  ::unlink(recordSideFilePath);
  if (ok && ::faccessat(AT_FDCWD, recordFolderPath, W_OK | X_OK, AT_EACCESS) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

[[noreturn]] void refuseToRecord(const std::string& why) {
  std::cerr << "quorvane: " << why << std::endl;
  std::exit(1);
}

// The first free name of the form side file + ".N".
std::string freeKeptName() {
  for (int n = 1; n < 1000; ++n) {
    std::string name = std::string(recordSideFilePath) + "." + std::to_string(n);
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return name;
  }
  return {};
}

// A side file found at the start was left by a run that did not finish (the lock
// says none is running): its keys are kept under a free name beside it. Whatever
// lies at the name, a link included, is moved as it is, never opened.
void keepEarlierSideFile() {
  struct stat info {};
  if (::lstat(recordSideFilePath, &info) != 0) return;
  const std::string kept = freeKeptName();
  if (kept.empty() || std::rename(recordSideFilePath, kept.c_str()) != 0) {
    refuseToRecord(std::string("cannot keep ") + recordSideFilePath +
                   ", left by an earlier run, under another name: " +
                   (kept.empty() ? "no free name beside it" : std::strerror(errno)));
  }
  std::cerr << "quorvane: " << recordSideFilePath << ", left by an earlier run, is kept as " << kept
            << std::endl;
}
}  // namespace

// The spaces pressed after the last key that could be kept, counted in one line.
void noteDroppedKeys() {
  if (keysDropped == 0) return;
  std::fprintf(stderr, "quorvane: %lld more %s not kept: a path holds at most %d keys\n",
               keysDropped, keysDropped == 1 ? "key was" : "keys were", maxRecordedKeys);
  keysDropped = 0;
}

void beginRecording() {
  if (lockFolder(recordFolderPath) == FolderLock::heldElsewhere) {
    refuseToRecord(std::string("another run is recording in ") + recordFolderPath +
                   "/; this one changes nothing");
  }
  keepEarlierSideFile();
  std::string why;
  if (!folderKeepsKeys(why)) {
    refuseToRecord(std::string("cannot record in ") + recordFolderPath + "/: " +
                   recordSideFilePath + " cannot be made: " + why + "; this run changes nothing");
  }
  recordingOpen = true;
  static const bool noteRegistered = [] {
    sayWhenStopped(noteKeptKeysAtExit);
    return std::atexit(noteKeptKeysAtExit) == 0;
  }();
  (void)noteRegistered;
}

int handleRecordKey() {
  // Keys piped in without an Escape end where their input ends.
  if (!kbhit()) return keyInputEnded() ? 0 : 1;
  const int code = getch() & 0xFF;
  // A key without a character code arrives as 0 and its scan code; Home's brings the
  // camera back, any other scan code acts as the character of that code.
  const bool scanCode = afterExtendedPrefix;
  afterExtendedPrefix = code == 0 && !scanCode;
  upperCaseRead = !scanCode && isUpperCaseOfRecordKey(code);
  if (scanCode && code == homeScanCode) {
    camera = startCamera;
    return 1;
  }
  if (code == escapeCode) return 0;
  if (code == spaceCode) {
    recordKey();
  } else if (code == 'n') {
    advanceBumpFrame();
  } else {
    for (const KeyMove& move : keyMoves) {
      if (move.code == code) camera.*move.field = camera.*move.field + move.step;
    }
  }
  return 1;
}

bool lastKeyWasUpperCase() { return upperCaseRead; }

const std::string& recordingSavedLine() { return savedLine; }

void recordKey() {
  if (keysRecorded >= maxRecordedKeys) ++keysDropped;
  if (keysRecorded < 0 || keysRecorded >= maxRecordedKeys) return;
  if (keysRecorded == 0) startSideFile();
  recordedKeys[keysRecorded] = camera;
  ++keysRecorded;
  appendToSideFile(formatCameraKey(camera), keysRecorded);
}

int saveRecording(const char*& failedPath) {
  const std::string content = recordedSpline();
  // The path before is kept first: a save that cannot keep it replaces nothing.
  if (const int error = keepPathBefore(splineFilePath, pathBeforeKept, failedPath)) return error;
  // A replaced file keeps its permission bits; a new one gets 0644.
  bool atTemporary = false;
  const int error =
      replaceFile(splineFilePath, content, {recordTempFilePath, 0644, true}, &atTemporary);
  if (error != 0) {
    failedPath = atTemporary ? recordTempFilePath : splineFilePath;
    return error;
  }
  closeSideFile();
  ::unlink(recordSideFilePath);
  sideFileKeys = 0;
  return 0;
}

namespace {
// Ends the run with the message's line, made in text mode: keepKeysElsewhere may print the
// keys on standard output.
[[noreturn]] void failWith(const std::function<std::string()>& message) {
  exitInTextMode([&message] {
    const std::string line = message();
    std::cerr << "quorvane: " << line << std::endl;
    noteDroppedKeys();
  });
}
}  // namespace

void finishRecording() {
  recordingOpen = false;
  if (keysRecorded <= 0) return;
  if (keysRecorded < playablePathKeys) {
    // A path that plays nothing never replaces one that may play.
    failWith([] {
      return keysText(keysRecorded) + " recorded where a path needs " +
             std::to_string(playablePathKeys) + ": " + splineFilePath + " is left as it was, and " +
             keepKeysElsewhere();
    });
  }
  const char* failedPath = splineFilePath;
  const int error = saveRecording(failedPath);
  if (error == 0) {
    savedLine = keysText(keysRecorded) + " saved to " + splineFilePath;
    if (pathBeforeKept) savedLine += std::string(" (the path before: ") + pathBackupPath + ")";
    return;
  }
  failWith([failedPath, error] {
    return std::string("error saving ") + failedPath + ": " + std::strerror(error) + "; " +
           keepKeysElsewhere();
  });
}
