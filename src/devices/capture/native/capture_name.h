// What a capture name asks for: a folder of PNG frames or one of the video kinds.
#pragma once

#include <optional>
#include <string>

#include "devices/capture/native/video_file.h"

enum class CaptureKind { frames, losslessVideo, sharedVideo, webVideo };

// The endings a video name may have, as the messages list them.
constexpr const char* videoEndings = ".mkv, .mp4 or .webm";

// A name ending in .mkv, .mp4 or .webm (in any case) is a video; a name that ends in
// a slash, names a folder, or whose last part has no ending is a folder of frames;
// nothing for any other ending.
std::optional<CaptureKind> captureKindOf(const std::string& name);

VideoKind videoKindOf(CaptureKind kind);
