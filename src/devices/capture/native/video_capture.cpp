// The video capture's queue, its encoding thread, and the file renamed into place at the end.
#include "devices/capture/native/video_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<VideoCapture> VideoCapture::start(const std::string& path, VideoKind kind,
                                                  int width, int height, std::string& why) {
  PendingFile file;
  if (!createPending(path, file, why)) return nullptr;
  std::unique_ptr<VideoFile> video = VideoFile::open(file.fd, kind, width, height, why);
  if (!video) {
    discardPending(file);
    return nullptr;
  }
  return std::unique_ptr<VideoCapture>(new VideoCapture(std::move(file), std::move(video)));
}

VideoCapture::VideoCapture(PendingFile file, std::unique_ptr<VideoFile> video)
    : file_(std::move(file)), video_(std::move(video)), slots_(queueSlots), written_(0) {
  encoder_ = std::thread([this] { encodeFrames(); });
}

VideoCapture::~VideoCapture() {
  const std::string why = complete();
  if (!why.empty() && !reported_) {
    std::fprintf(stderr, "quorvane: cannot write video %s: %s\n", file_.finalPath.c_str(),
                 why.c_str());
  }
}

void VideoCapture::submit(const Picture& picture) {
  std::unique_lock lock(mutex_);
  if (done_) return;
  changed_.wait(lock, [this] { return queued_ - written_ < queueSlots || !error_.empty(); });
  if (!error_.empty()) {
    const std::string why = error_;
    lock.unlock();
    exitWithError(why);
  }
  // The encoder does not touch this slot until queued_ moves past it.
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

void VideoCapture::finish() {
  const std::string why = complete();
  if (!why.empty()) exitWithError(why);
}

std::string VideoCapture::complete() {
  {
    std::lock_guard lock(mutex_);
    if (done_) return {};
    done_ = true;
    stopping_ = true;
  }
  changed_.notify_all();
  encoder_.join();
  std::string why = error_;  // the encoder has stopped: no lock needed
  if (why.empty() && !video_->finish(why)) {
    // why holds the reason
  } else if (why.empty() && ::fdatasync(file_.fd) != 0) {
    why = "cannot flush the file to disk";
  }
  video_.reset();
  if (!why.empty()) {
    discardPending(file_);
  } else if (!commitPending(file_, why)) {
    why = "cannot rename " + file_.temporaryPath + ": " + why;
  }
  return why;
}

void VideoCapture::exitWithError(const std::string& why) {
  // Reported once, here; the exit handlers then give up the file.
  reported_ = true;
  std::fprintf(stderr, "quorvane: cannot write video %s: %s\n", file_.finalPath.c_str(),
               why.c_str());
  std::exit(1);
}

void VideoCapture::encodeFrames() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return written_ < queued_ || stopping_; });
    if (written_ == queued_) return;  // stopping, and the queue is empty
    const Picture& picture = slots_[written_ % queueSlots];
    lock.unlock();
    std::string why;
    const bool ok = video_->write(picture, why);
    lock.lock();
    if (!ok) {
      error_ = why;
      changed_.notify_all();
      return;
    }
    ++written_;
    changed_.notify_all();
  }
}
