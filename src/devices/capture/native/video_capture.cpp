// The video capture's queue, its encoding thread, and the file renamed into place at the end.
#include "devices/capture/native/video_capture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<VideoCapture> VideoCapture::start(const std::string& path, VideoKind kind,
                                                  int width, int height) {
  return std::unique_ptr<VideoCapture>(new VideoCapture(path, kind, width, height));
}

VideoCapture::VideoCapture(std::string path, VideoKind kind, int width, int height)
    : path_(std::move(path)), kind_(kind), width_(width), height_(height) {
  encoder_ = std::thread([this] { encodeFrames(); });
}

VideoCapture::~VideoCapture() {
  const std::string why = complete();
  if (!why.empty() && !reported_) {
    std::fprintf(stderr, "quorvane: cannot write video %s: %s\n", path_.c_str(), why.c_str());
  }
}

std::string VideoCapture::open() {
  std::string why;
  if (!createPending(path_, file_, why)) return file_.temporaryPath + ": " + why;
  video_ = VideoFile::open(file_.fd, kind_, width_, height_, why);
  if (!video_) discardPending(file_);
  return why;
}

void VideoCapture::submit(const Picture& picture) {
  if (done_) return;
  if (!video_) {
    // The first picture: the file is made now, before the picture is queued.
    const std::string why = open();
    if (!video_) exitWithError(why);
  }
  if (!queue_.put(picture)) exitWithError(queue_.failure());
}

void VideoCapture::finish() {
  const std::string why = complete();
  if (!why.empty()) exitWithError(why);
}

std::string VideoCapture::complete() {
  if (done_) return {};
  done_ = true;
  queue_.close();
  encoder_.join();
  if (!video_) return {};  // no picture came: nothing was written
  std::string why = queue_.failure();
  if (why.empty() && !video_->finish(why)) {
    // why holds the reason
  } else if (why.empty() && ::fdatasync(file_.fd) != 0) {
    why = "cannot flush the file to disk";
  }
  video_.reset();
  if (!why.empty()) {
    discardPending(file_);
  } else if (!commitPending(file_, why)) {
    why = "cannot rename " + file_.temporaryPath + " to its name: " + why;
    if (file_.fd < 0 && ::access(file_.temporaryPath.c_str(), F_OK) == 0)
      why += "; the whole video is kept as " + file_.temporaryPath;
  }
  return why;
}

void VideoCapture::exitWithError(const std::string& why) {
  // Reported once, here; the exit handlers then give up the file.
  reported_ = true;
  std::fprintf(stderr, "quorvane: cannot write video %s: %s\n", path_.c_str(), why.c_str());
  std::exit(1);
}

void VideoCapture::encodeFrames() {
  // Once closed, the queue is emptied first.
  while (const std::optional<PictureQueue::Taken> taken = queue_.take()) {
    std::string why;
    if (!video_->write(*taken->picture, why)) {
      queue_.fail(why);
      return;
    }
    queue_.written(taken->index);
  }
}
