// Telling a capture folder from a video file by the name's ending.
#include "devices/capture/native/capture_name.h"

#include <sys/stat.h>

#include <cctype>

namespace {
std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The ending must be shorter than the text, so a bare ".mkv" does not match; captureKindOf then
// finds its only dot at 0 and answers frames.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

std::optional<CaptureKind> captureKindOf(const std::string& name) {
  const std::string lower = lowerCase(name);
  if (endsWith(lower, "/.mkv") || endsWith(lower, "/.mp4") || endsWith(lower, "/.webm")) {
    // Only an ending, no name: a hidden folder's name, not a video.
  } else if (endsWith(lower, ".mkv")) {
    return CaptureKind::losslessVideo;
  } else if (endsWith(lower, ".mp4")) {
    return CaptureKind::sharedVideo;
  } else if (endsWith(lower, ".webm")) {
    return CaptureKind::webVideo;
  }
  if (name.empty() || name.back() == '/') return CaptureKind::frames;
  struct stat status;
  // An existing folder counts even with a dot in its name, such as "run.1". Video endings were
  // decided above, so a folder named "clip.mkv" is still taken as a video.
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return CaptureKind::frames;
  const std::size_t slash = name.rfind('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  // A leading dot marks a hidden name, not an ending: ".shots" is a folder, "shots.avi" gives
  // nothing. The last dot of ".." is at 1, so it needs its own test.
  const bool hasEnding = dot != std::string::npos && dot > 0 && last != "..";
  if (hasEnding) return std::nullopt;
  return CaptureKind::frames;
}

VideoKind videoKindOf(CaptureKind kind) {
  switch (kind) {
    case CaptureKind::sharedVideo:
      return VideoKind::shared;
    case CaptureKind::webVideo:
      return VideoKind::web;
    default:
      return VideoKind::lossless;
  }
}
