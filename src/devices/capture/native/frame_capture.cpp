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

// Makes the folder when missing and checks that a file can be made in it.
bool folderWritable(const std::string& folder, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  struct stat status;
  const bool exists = stat(folder.c_str(), &status) == 0;
  if (!exists || !S_ISDIR(status.st_mode)) {
    why = error ? error.message() : std::strerror(exists ? ENOTDIR : errno);
    return false;
  }
  const std::string probe =
      (std::filesystem::path(folder) / ".quorvane-probe-").string() + std::to_string(getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}
}  // namespace

std::unique_ptr<FrameCapture> FrameCapture::start(const std::string& folder, StillSize still,
                                                  std::string& why) {
  if (!folderWritable(folder, why) || !removeOldFrames(folder, why)) return nullptr;
  return std::unique_ptr<FrameCapture>(new FrameCapture(folder, still));
}

FrameCapture::FrameCapture(std::string folder, StillSize still)
    : folder_(std::move(folder)),
      still_(still),
      slots_(queueSlots),
      slotWritten_(queueSlots, false) {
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
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& writer : writers_) writer.join();
  if (!error_.empty()) std::fprintf(stderr, "quorvane: %s\n", error_.c_str());
}

void FrameCapture::submit(const Picture& picture) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_ - written_ < queueSlots || !error_.empty(); });
  if (!error_.empty()) {
    lock.unlock();
    exitWithError();
  }
  // No writer touches this slot until queued_ moves past it.
  Picture& slot = slots_[queued_ % queueSlots];
  lock.unlock();
  slot.width = picture.width;
  slot.height = picture.height;
  slot.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  lock.lock();
  ++queued_;
  lock.unlock();
  changed_.notify_all();
}

void FrameCapture::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return written_ == queued_ || !error_.empty(); });
  if (!error_.empty()) {
    lock.unlock();
    exitWithError();
  }
}

void FrameCapture::exitWithError() {
  std::string message;
  {
    std::lock_guard lock(mutex_);
    message.swap(error_);  // reported once, here
  }
  std::fprintf(stderr, "quorvane: %s\n", message.c_str());
  std::exit(1);
}

std::uint64_t FrameCapture::framesWritten() const {
  std::lock_guard lock(mutex_);
  return written_;
}

void FrameCapture::writeFrames() {
  std::vector<std::uint8_t> png;  // this writer's file, reused frame after frame
  Picture enlarged;               // and its frame at the still size
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return taken_ < queued_ || stopping_ || !error_.empty(); });
    // After a failure no further frame is written; when stopping, the queue is emptied first.
    if (!error_.empty() || taken_ == queued_) return;
    const std::uint64_t index = taken_++;
    const Picture& picture = slots_[index % queueSlots];
    lock.unlock();
    const std::string path = framePath(folder_, index);
    std::string why;
    bool ok = encodePng(stillPicture(picture, still_, enlarged), PngOptions{1, true}, png, why);
    PendingFile file;
    ok = ok && createPending(path, file, why);
    if (ok) {
      ok = writeAllBytes(file.fd, png, why);
      if (ok) {
        ok = commitPending(file, why);
      } else {
        discardPending(file);
      }
    }
    lock.lock();
    if (!ok) {
      if (error_.empty()) error_ = "cannot write frame " + path + ": " + why;
      changed_.notify_all();
      return;
    }
    // The slot is free once every frame up to it is on disk: slots are reused in order.
    slotWritten_[index % queueSlots] = true;
    while (written_ < taken_ && slotWritten_[written_ % queueSlots]) {
      slotWritten_[written_ % queueSlots] = false;
      ++written_;
    }
    changed_.notify_all();
  }
}
