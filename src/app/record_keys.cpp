// Record-mode keys, the side file that keeps them and the final save.
#include "app/record_keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/camera_path.h"
#include "app/scene.h"
#include "app/spline_stream.h"
#include "app/spline_writer.h"
#include "base/file_writes.h"
#include "base/folder_lock.h"
#include "effects/bump_maps.h"
#include "machine/console.h"

namespace {
constexpr int escapeCode = 0x1B;
constexpr int spaceCode = 0x20;
constexpr int textMode = 0x03;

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
bool recordingOpen = false;   // between beginRecording and finishRecording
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
// process's own earlier recording is removed first.
void startSideFile() {
  if (sideFile >= 0) ::unlink(recordSideFilePath);
  closeSideFile();
  sideFile = ::open(recordSideFilePath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  sideFileEnd = sideCountBytes;
  sideFileIntact = sideFile >= 0 && writeSideCount(0);
  if (sideFileIntact) syncFolderOf(recordSideFilePath);
}

// The key reaches the disk before the count that covers it, so the file stays
// readable at every moment (at worst it holds one key beyond its count).
void appendToSideFile(const std::string& key, int count) {
  if (!sideFileIntact) return;
  sideFileIntact =
      writeAllAt(sideFile, key, sideFileEnd) && ::fdatasync(sideFile) == 0 && writeSideCount(count);
  sideFileEnd += static_cast<off_t>(key.size());
}

std::string keysText(int count) { return std::to_string(count) + (count == 1 ? " key" : " keys"); }

// When the process ends in the middle of a recording (a capture that fills the
// disk, a window that fails), whoever ran it learns where the keys are.
void noteKeptKeysAtExit() {
  if (!recordingOpen || keysRecorded <= 0 || !sideFileIntact) return;
  std::fprintf(stderr, "quorvane: the %s kept so far %s in %s\n", keysText(keysRecorded).c_str(),
               keysRecorded == 1 ? "is" : "are", recordSideFilePath);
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

void beginRecording() {
  if (lockFolder(recordFolderPath) == FolderLock::heldElsewhere) {
    refuseToRecord(std::string("another run is recording in ") + recordFolderPath +
                   "/; this one changes nothing");
  }
  keepEarlierSideFile();
  recordingOpen = true;
  static const bool noteRegistered = std::atexit(noteKeptKeysAtExit) == 0;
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

void recordKey() {
  if (keysRecorded < 0 || keysRecorded >= maxRecordedKeys) return;
  if (keysRecorded == 0) startSideFile();
  recordedKeys[keysRecorded] = camera;
  ++keysRecorded;
  appendToSideFile(formatCameraKey(camera), keysRecorded);
}

int saveRecording(const char*& failedPath) {
  std::string content = std::to_string(keysRecorded) + "\n";
  for (int i = 0; i < keysRecorded && i < maxRecordedKeys; ++i) {
    content += formatCameraKey(recordedKeys[i]);
  }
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
  return 0;
}

void finishRecording() {
  recordingOpen = false;
  if (keysRecorded <= 0) return;
  std::string message;
  if (keysRecorded < playablePathKeys) {
    // A path that plays nothing never replaces one that may play.
    message = keysText(keysRecorded) + " recorded where a path needs " +
              std::to_string(playablePathKeys) + ": " + splineFilePath + " is left as it was";
    message += sideFileIntact ? std::string(", and the keys are kept in ") + recordSideFilePath
                              : std::string(", and the keys are lost: ") + recordSideFilePath +
                                    " could not be written";
  } else {
    const char* failedPath = splineFilePath;
    const int error = saveRecording(failedPath);
    if (error == 0) return;
    message = std::string("error saving ") + failedPath + ": " + std::strerror(error);
    if (sideFileIntact) message += std::string("; the keys are kept in ") + recordSideFilePath;
  }
  biosSetVideoMode(textMode);
  std::cerr << "quorvane: " << message << std::endl;
  std::exit(1);
}
