// Temporary files created exclusively and renamed into place.
#include "devices/capture/native/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

std::string pendingPathOf(const std::string& finalPath) { return finalPath + ".part"; }

bool createPending(const std::string& finalPath, PendingFile& file, std::string& why) {
  file.finalPath = finalPath;
  file.temporaryPath = pendingPathOf(finalPath);
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  file.fd = ::open(file.temporaryPath.c_str(), flags, 0666);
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
  file.fd = -1;
  if (closed != 0 || ::rename(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) {
    why = std::strerror(errno);
    ::unlink(file.temporaryPath.c_str());
    return false;
  }
  return true;
}

void discardPending(PendingFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  ::unlink(file.temporaryPath.c_str());
}
