// Screenshots: a fresh file made exclusively, zlib level 6 with the 4:3 pixel aspect
// (1:1 for a still enlarged to 4:3).
#include "devices/capture/native/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/capture/native/png_file.h"
#include "devices/capture/native/still_picture.h"

// Creates the file first, which claims the number even against another run, then enlarges, encodes
// in memory and writes. A failure after that removes the file.
bool writeScreenshot(const Picture& picture, StillSize size, int& next, std::string& name,
                     std::string& why) {
  for (int attempt = 0; attempt < 100000; ++attempt, ++next) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, "quorvane-%04d.png", next);
    name = candidate;
    const int fd = ::open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      why = std::strerror(errno);
      return false;
    }
    // Returning skips the loop's own step, so the number moves on here; a failed write uses it up
    // too.
    ++next;
    std::vector<std::uint8_t> bytes;
    // Must outlive the encoding: stillPicture may return a reference to it.
    Picture enlarged;
    bool ok = encodePng(stillPicture(picture, size, enlarged), PngOptions{6, true}, bytes, why) &&
              writeAllBytes(fd, bytes, why);
    // A failed close fails the screenshot, but an earlier reason is kept.
    if (::close(fd) != 0 && ok) {
      why = std::strerror(errno);
      ok = false;
    }
    if (!ok) ::unlink(candidate);
    return ok;
  }
  why = "every name from quorvane-0000.png on is taken";
  return false;
}
