// QUORVANE_FRAMES: the part of the path play mode shows, FIRST-LAST or FIRST- (to the end).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Frames of the path counted from 0, both ends included; last is empty for "to the end".
struct FrameRange {
  std::uint64_t first = 0;
  std::optional<std::uint64_t> last;
};

inline constexpr const char* frameRangeVariable = "QUORVANE_FRAMES";

// "FIRST-LAST" (FIRST <= LAST) or "FIRST-", decimal digits only; the empty text is the
// whole path. Nothing, with the reason in error, for anything else.
std::optional<FrameRange> parseFrameRange(const std::string& text, std::string& error);

// The range QUORVANE_FRAMES asks for (the whole path when unset); a value that is not a
// range ends the process with one line naming the variable, status 1.
FrameRange frameRangeFromEnvironment();

// Why range does not lie on a path of frameCount frames (0: a path that never ends),
// or empty when it does.
std::string frameRangeProblem(const FrameRange& range, std::uint64_t frameCount);
// How many frames of a path of frameCount frames the range shows (range within it).
std::uint64_t framesInRange(const FrameRange& range, std::uint64_t frameCount);
