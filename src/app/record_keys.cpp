// Record-mode keys, the side file that keeps them and the final save.
#include "app/record_keys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/scene.h"
#include "app/spline_stream.h"
#include "app/spline_writer.h"
#include "base/file_writes.h"
#include "effects/bump_maps.h"
#include "platform/console.h"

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

Camera recordedKeys[maxRecordedKeys];

// The side file: "%3d\n" count field at offset 0, then the keys.
constexpr off_t sideCountBytes = 4;
int sideFile = -1;
off_t sideFileEnd = 0;
bool sideFileIntact = false;  // every write to it so far succeeded
static_assert(maxRecordedKeys <= 999, "the side file's count field holds 3 digits");

bool writeSideCount(int count) {
  char field[16];  // count is at most maxRecordedKeys: always 3 digits or fewer
  std::snprintf(field, sizeof field, "%3d\n", count);
  return writeAllAt(sideFile, std::string_view(field, sideCountBytes), 0);
}

void closeSideFile() {
  if (sideFile >= 0) ::close(sideFile);
  sideFile = -1;
}

void startSideFile() {
  closeSideFile();
  sideFile = ::open(recordSideFilePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  sideFileEnd = sideCountBytes;
  sideFileIntact = sideFile >= 0 && writeSideCount(0);
}

// The key goes in before the count that covers it, so the file stays readable
// at every moment (at worst it holds one key beyond its count).
void appendToSideFile(const std::string& key, int count) {
  if (!sideFileIntact) return;
  sideFileIntact = writeAllAt(sideFile, key, sideFileEnd) && writeSideCount(count);
  sideFileEnd += static_cast<off_t>(key.size());
}
}  // namespace

int handleRecordKey() {
  if (!kbhit()) return 1;
  const int code = getch() & 0xFF;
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

void recordKey() {
  if (keysRecorded < 0 || keysRecorded >= maxRecordedKeys) return;
  if (keysRecorded == 0) startSideFile();
  recordedKeys[keysRecorded] = camera;
  ++keysRecorded;
  appendToSideFile(formatCameraKey(camera), keysRecorded);
}

int saveRecording() {
  std::string content = std::to_string(keysRecorded) + "\n";
  for (int i = 0; i < keysRecorded && i < maxRecordedKeys; ++i) {
    content += formatCameraKey(recordedKeys[i]);
  }
  const int error = replaceFile(splineFilePath, content, {recordTempFilePath, 0644, false});
  if (error != 0) return error;
  closeSideFile();
  ::unlink(recordSideFilePath);
  return 0;
}

void finishRecording() {
  if (keysRecorded <= 0) return;
  const int error = saveRecording();
  if (error == 0) return;
  biosSetVideoMode(textMode);
  std::string message = std::string("error saving ") + splineFilePath + ": " + std::strerror(error);
  if (sideFileIntact) message += std::string("; the keys are kept in ") + recordSideFilePath;
  std::cerr << message << std::endl;
  std::exit(1);
}
