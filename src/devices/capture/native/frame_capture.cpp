// The capture writers: a queue of pictures, encoded by a few threads into numbered files.
#include "devices/capture/native/frame_capture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "devices/capture/native/pending_file.h"
#include "devices/capture/native/png_file.h"
#include "devices/capture/native/still_picture.h"

namespace {
std::string framePath(const std::string& folder, std::uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(index));
  return (std::filesystem::path(folder) / name).string();
}

// Whether name is frame-NNNNN.png (five digits or more) or its temporary .part file.
bool isFrameName(const char* name) {
  if (std::strncmp(name, "frame-", 6) != 0) return false;
  const char* digit = name + 6;
  const char* end = digit;
  while (*end >= '0' && *end <= '9') ++end;
  if (end - digit < 5) return false;
  return std::strcmp(end, ".png") == 0 || std::strcmp(end, ".png.part") == 0;
}

// Removes the frames a run left in the folder, so a shorter run's frames are never
// followed by an older run's. Directories of such a name stay.
bool removeOldFrames(const std::string& folder, std::string& why) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    why = std::strerror(errno);
    return false;
  }
  const int fd = dirfd(directory);
  bool ok = true;
  while (const dirent* entry = readdir(directory)) {
    if (!isFrameName(entry->d_name)) continue;
    struct stat status;
    if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(status.st_mode))
      continue;
    if (unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT) {
      why = std::string("cannot remove ") + entry->d_name +
            " of an earlier run: " + std::strerror(errno);
      ok = false;
      break;
    }
  }
  closedir(directory);
  return ok;
}

// Makes the folder when missing.
bool makeFolder(const std::string& folder, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  struct stat status;
  const bool exists = stat(folder.c_str(), &status) == 0;
  if (!exists || !S_ISDIR(status.st_mode)) {
    why = error ? error.message() : std::strerror(exists ? ENOTDIR : errno);
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<FrameCapture> FrameCapture::start(const std::string& folder, StillSize still) {
  return std::unique_ptr<FrameCapture>(new FrameCapture(folder, still));
}

bool FrameCapture::prepareFolder() {
  std::string why;
  if (makeFolder(folder_, why) && removeOldFrames(folder_, why)) return true;
  queue_.fail("cannot write frames to " + folder_ + ": " + why);
  return false;
}

FrameCapture::FrameCapture(std::string folder, StillSize still)
    : folder_(std::move(folder)), still_(still) {
  // One core draws; the others, up to maxWriters, encode. The cores counted are those
  // the process may run on: more writers than that only take turns with the frame loop.
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  const unsigned writers = cores > maxWriters ? maxWriters : (cores > 2 ? cores - 1 : 1);
  for (unsigned w = 0; w < writers; ++w) writers_.emplace_back([this] { writeFrames(); });
}

FrameCapture::~FrameCapture() {
  queue_.close();
  for (std::thread& writer : writers_) writer.join();
  if (queue_.failed() && !reported_)
    std::fprintf(stderr, "quorvane: %s\n", queue_.failure().c_str());
}

void FrameCapture::submit(const Picture& picture) {
  if (!prepared_) {
    if (!prepareFolder()) exitWithError();
    prepared_ = true;
  }
  if (!queue_.put(picture)) exitWithError();
}

void FrameCapture::finish() {
  if (!queue_.waitUntilWritten()) exitWithError();
}

void FrameCapture::exitWithError() {
  reported_ = true;  // reported once, here
  std::fprintf(stderr, "quorvane: %s\n", queue_.failure().c_str());
  std::exit(1);
}

std::uint64_t FrameCapture::framesWritten() const { return queue_.writtenCount(); }

void FrameCapture::writeFrames() {
  std::vector<std::uint8_t> png;  // this writer's file, reused frame after frame
  Picture enlarged;               // and its frame at the still size
  // After a failure no further frame is written; when stopping, the queue is emptied first.
  while (const std::optional<PictureQueue::Taken> taken = queue_.take()) {
    const std::uint64_t index = taken->index;
    const Picture& picture = *taken->picture;
    const std::string path = framePath(folder_, index);
    std::string why;
    bool ok = encodePng(stillPicture(picture, still_, enlarged), PngOptions{1, true}, png, why);
    PendingFile file;
    ok = ok && createPending(path, file, why);
    if (ok) {
      ok = writeAllBytes(file.fd, png, why);
      if (ok) {
        ok = commitPending(file, why);
        if (!ok) ::unlink(file.temporaryPath.c_str());
      } else {
        discardPending(file);
      }
    }
    if (!ok) {
      queue_.fail("cannot write frame " + path + ": " + why);
      return;
    }
    queue_.written(index);
  }
}
