// Temporary files created exclusively and renamed into place.
#include "devices/capture/native/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/name_hash.h"

namespace {
constexpr const char* pendingEnding = ".part";
}  // namespace

std::string pendingPathOf(const std::string& finalPath) {
  const std::size_t slash = finalPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t nameBytes = finalPath.size() - nameStart;
  const std::size_t endingBytes = std::strlen(pendingEnding);
  if (nameBytes + endingBytes <= NAME_MAX) return finalPath + pendingEnding;
  // "~" and 16 hex digits replace the name's tail.
  char tail[24];
  std::snprintf(tail, sizeof tail, "~%016llx",
                static_cast<unsigned long long>(nameHash(finalPath)));
  // With NAME_MAX 255, ".part" takes 5 bytes and the tail 17, so 233 bytes of the name stay and
  // the result is exactly 255. The hash covers the whole path, which keeps apart long names that
  // begin alike.
  const std::size_t kept = NAME_MAX - endingBytes - std::strlen(tail);
  return finalPath.substr(0, nameStart + kept) + tail + pendingEnding;
}

bool createPending(const std::string& finalPath, PendingFile& file, std::string& why) {
  file.finalPath = finalPath;
  file.temporaryPath = pendingPathOf(finalPath);
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  file.fd = ::open(file.temporaryPath.c_str(), flags, 0666);
  // O_EXCL refuses any existing entry, even a dangling link. One retry follows the removal; ENOENT
  // means the name is already free. If either step fails, errno still holds the reason reported
  // below.
  if (file.fd < 0 && errno == EEXIST) {
    // Left by a run that was killed (or planted): unlink removes a link, not its target.
    if (::unlink(file.temporaryPath.c_str()) == 0 || errno == ENOENT)
      file.fd = ::open(file.temporaryPath.c_str(), flags, 0666);
  }
  if (file.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

bool commitPending(PendingFile& file, std::string& why) {
  const int closed = ::close(file.fd);
  // Cleared even when close fails, so a later discardPending cannot close a number the system has
  // since given to another file.
  file.fd = -1;
  if (closed != 0) {
    // Read before unlink, which may overwrite errno.
    why = std::strerror(errno);
    ::unlink(file.temporaryPath.c_str());
    return false;
  }
  // Both names share a folder, so the rename replaces the old file in one step.
  if (::rename(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

void discardPending(PendingFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.temporaryPath.c_str());
}
