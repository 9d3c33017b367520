// The range of frames QUORVANE_FRAMES asks play mode to show.
#include "app/frame_range.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Far above any path's frames (200 keys play under 5,000), and far below 2^64.
constexpr std::size_t maxDigits = 18;

// A run of decimal digits at text[at...], moved past; nothing when there is none or
// it is too long.
std::optional<std::uint64_t> digitsAt(const std::string& text, std::size_t& at) {
  std::uint64_t value = 0;
  const std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // A 19th digit is refused before it is added, leading zeros included, so value stays below
    // 10^18 and cannot overflow.
    if (at - start == maxDigits) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }
}  // namespace

std::optional<FrameRange> parseFrameRange(const std::string& text, std::string& error) {
  if (text.empty()) return FrameRange{};
  std::size_t at = 0;
  const auto first = digitsAt(text, at);
  // The dash is required: "12" alone is refused.
  bool valid = first.has_value() && at < text.size() && text[at] == '-';
  FrameRange range;
  if (valid) {
    range.first = *first;
    ++at;
    // "5-" stops here with last empty; in "5-9x" the digits end at the x, short of the text's end,
    // so it is refused.
    if (at < text.size()) {
      range.last = digitsAt(text, at);
      valid = range.last.has_value() && at == text.size();
    }
  }
  if (!valid) {
    error = std::string(frameRangeVariable) +
            " must be FIRST-LAST or FIRST- (frames counted from 0), not " + quoted(text);
    return std::nullopt;
  }
  // Equal ends pass: "5-5" is one frame.
  if (range.last && *range.last < range.first) {
    error = std::string(frameRangeVariable) + "=" + text + " ends before it starts";
    return std::nullopt;
  }
  return range;
}

FrameRange frameRangeFromEnvironment() {
  const char* value = std::getenv(frameRangeVariable);
  if (value == nullptr) return {};
  std::string error;
  const auto range = parseFrameRange(value, error);
  if (!range) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    std::exit(1);
  }
  return *range;
}

std::string frameRangeProblem(const FrameRange& range, std::uint64_t frameCount) {
  if (frameCount == 0) return {};
  // The later end is enough to test, as parseFrameRange lets no last below first through.
  const std::uint64_t beyond = range.last ? *range.last : range.first;
  if (beyond < frameCount) return {};
  return std::string(frameRangeVariable) + " asks for frame " + std::to_string(beyond) +
         ", but the path has " + std::to_string(frameCount) +
         (frameCount == 1 ? " frame (0)" : " frames (0 to " + std::to_string(frameCount - 1) + ")");
}

std::uint64_t framesInRange(const FrameRange& range, std::uint64_t frameCount) {
  // On an endless path "10-19" gives 10, while "10-" gives 0, which runPlayMode's loop takes as no
  // limit.
  if (frameCount == 0) return range.last ? *range.last - range.first + 1 : 0;
  // Without this the unsigned subtraction below could wrap round. runPlayMode turns such a range
  // away through frameRangeProblem first.
  if (range.first >= frameCount) return 0;
  // A last beyond the path is cut to its final frame: with 100 frames, "90-" and "90-500" both
  // give 99 - 90 + 1 = 10.
  const std::uint64_t last = range.last && *range.last < frameCount ? *range.last : frameCount - 1;
  return last - range.first + 1;
}
