// The capture writers: a queue of pictures, encoded by a few threads into numbered files.
#include "platform/capture/frame_capture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/capture/native/png_file.h"

namespace {
std::string framePath(const std::string& folder, std::uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05llu.png", static_cast<unsigned long long>(index));
  return (std::filesystem::path(folder) / name).string();
}

// Whether a file can be made in the folder, made first when missing.
bool folderWritable(const std::string& folder, std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error && !std::filesystem::is_directory(folder)) {
    why = error.message();
    return false;
  }
  const std::string probe =
      (std::filesystem::path(folder) / ".quorvane-probe-").string() + std::to_string(getpid());
  std::FILE* file = std::fopen(probe.c_str(), "wb");
  if (file == nullptr) {
    why = std::strerror(errno);
    return false;
  }
  std::fclose(file);
  std::remove(probe.c_str());
  return true;
}
}  // namespace

std::unique_ptr<FrameCapture> FrameCapture::start(const std::string& folder, std::string& why) {
  if (!folderWritable(folder, why)) return nullptr;
  return std::unique_ptr<FrameCapture>(new FrameCapture(folder));
}

FrameCapture::FrameCapture(std::string folder)
    : folder_(std::move(folder)), slots_(queueSlots), slotWritten_(queueSlots, false) {
  const unsigned cores = std::thread::hardware_concurrency();
  // One core draws; the others, up to maxWriters, encode.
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

void FrameCapture::writeFrames() {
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
    bool ok = false;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      ok = writePng(file, picture, PngOptions{}, why);
      ok = std::fclose(file) == 0 && ok;
      if (!ok && why.empty()) why = std::strerror(errno);
    } else {
      why = std::strerror(errno);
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
