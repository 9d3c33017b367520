// The capture lock: an abstract Unix socket bound to a name made from the destination's path.
#include "devices/capture/native/capture_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "base/name_hash.h"

namespace {
// The destination as one absolute path: its folder with every link resolved, then its
// own name as given (a link at the name is replaced by the capture, never followed).
std::string placeOf(const std::string& destination) {
  namespace fs = std::filesystem;
  std::string trimmed = destination;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const fs::path path(trimmed);
  std::error_code error;
  fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::path resolved = fs::weakly_canonical(folder, error);
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  const fs::path name = path.filename();
  if (name == "." || name == "..") {
    const fs::path whole = fs::weakly_canonical(path, error);
    if (!error) return whole.string();
  }
  return (resolved / name).lexically_normal().string();
}
}  // namespace

DestinationLock::~DestinationLock() {
  if (fd_ >= 0) ::close(fd_);
}

CaptureLock lockCaptureDestination(const std::string& destination, DestinationLock& lock) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return CaptureLock::unavailable;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: a name in the abstract space, not a file.
  const int length =
      std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "quorvane-capture-%016llx",
                    static_cast<unsigned long long>(nameHash(placeOf(destination))));
  const auto bytes = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                            static_cast<std::size_t>(length));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), bytes) == 0) {
    if (lock.fd_ >= 0) ::close(lock.fd_);
    lock.fd_ = fd;
    return CaptureLock::taken;
  }
  const bool held = errno == EADDRINUSE;
  ::close(fd);
  return held ? CaptureLock::heldElsewhere : CaptureLock::unavailable;
}
