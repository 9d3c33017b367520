// Choosing the capture by its name: a video file by its ending, else a folder of PNG frames.
// Nothing is written at the start: the name is checked, and its lock taken.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devices/capture/frame_sink.h"
#include "devices/capture/native/capture_lock.h"
#include "devices/capture/native/capture_name.h"
#include "devices/capture/native/frame_capture.h"
#include "devices/capture/native/pending_file.h"
#include "devices/capture/native/video_module.h"

namespace {
std::string folderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Whether a file can be made in the existing folder, with the reason when not.
bool canWriteIn(const std::string& folder, std::string& why) {
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  why = "the folder " + folder + " cannot be written: " + std::strerror(errno);
  return false;
}

// Whether the video can be written under its name and renamed into place.
bool videoWritable(const std::string& name, std::string& why) {
  const std::string folder = folderOf(name);
  struct stat status;
  if (::stat(folder.c_str(), &status) != 0) {
    why = errno == ENOENT ? "the folder " + folder + " does not exist" : std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(status.st_mode)) {
    why = folder + " is not a folder";
    return false;
  }
  if (::lstat(name.c_str(), &status) == 0) {
    // A link at the name is replaced, never followed; a special file is never replaced.
    if (S_ISDIR(status.st_mode)) {
      why = "a folder has that name";
      return false;
    }
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
      why = name + " is not a regular file";
      return false;
    }
  } else if (errno != ENOENT) {
    why = std::strerror(errno);
    return false;
  }
  const std::string pending = pendingPathOf(name);
  if (::lstat(pending.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    why = pending + ", where the video is written before it is complete, is a folder";
    return false;
  }
  return canWriteIn(folder, why);
}

// Whether the frame folder, or the nearest folder above it that exists, can be
// written; the folder itself is made at the first frame.
bool framesWritable(const std::string& name, std::string& why) {
  std::string folder = name.empty() ? "." : name;
  for (;;) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) {
        why = folder == name ? std::strerror(ENOTDIR) : folder + " is not a folder";
        return false;
      }
      if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
      why = std::strerror(errno);
      return false;
    }
    if (errno != ENOENT) {
      why = std::strerror(errno);
      return false;
    }
    if (folder == "." || folder == "/") return true;  // cannot be missing; checked by the writers
    folder = folderOf(folder);
  }
}

// The capture and the lock on its destination, let go when the capture goes.
class LockedCapture final : public FrameSink {
 public:
  explicit LockedCapture(std::unique_ptr<DestinationLock> lock) : lock_(std::move(lock)) {}
  void start(std::unique_ptr<FrameSink> capture) { capture_ = std::move(capture); }
  void submit(const Picture& picture) override { capture_->submit(picture); }
  void finish() override { capture_->finish(); }
  std::uint64_t framesWritten() const override { return capture_->framesWritten(); }

 private:
  std::unique_ptr<DestinationLock> lock_;  // let go after the capture is complete
  std::unique_ptr<FrameSink> capture_;
};
}  // namespace

std::unique_ptr<FrameSink> startCapture(const std::string& name, int width, int height,
                                        StillSize still, std::string& message) {
  const std::optional<CaptureKind> kind = captureKindOf(name);
  if (!kind) {
    const std::size_t dot = name.rfind('.');
    message = "cannot write video " + name + ": unknown ending \"" + name.substr(dot) +
              "\"; QUORVANE_CAPTURE takes a folder or a file ending in " + videoEndings;
    return nullptr;
  }
  std::string why;
  const bool frames = *kind == CaptureKind::frames;
  const std::string what = frames ? "cannot write frames to " : "cannot write video ";
  if (!(frames ? framesWritable(name, why) : videoWritable(name, why))) {
    message = what + name + ": " + why;
    return nullptr;
  }
  // FFmpeg's libraries come with the video module, opened only now.
  const VideoModule* videos = frames ? nullptr : openVideoModule(why);
  if (!frames && videos == nullptr) {
    message = what + name + ": " + why;
    return nullptr;
  }
  auto lock = std::make_unique<DestinationLock>();
  if (lockCaptureDestination(name, *lock) == CaptureLock::heldElsewhere) {
    message = "another run is capturing to " + name + "; this one changes nothing";
    return nullptr;
  }
  auto capture = std::make_unique<LockedCapture>(std::move(lock));
  if (frames) {
    capture->start(FrameCapture::start(name, still));
  } else {
    capture->start(videos->start(name, videoKindOf(*kind), width, height));
  }
  return capture;
}
