// Keeping the path a recording replaces: a copy made as safely as the new path itself.
#include "app/path_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/file_writes.h"

namespace {
// Far above any path play mode reads (200 keys take under 20 KB).
constexpr off_t largestKeptFile = off_t{64} << 20;

// The bytes of the regular file at path; 0, or the errno (EFBIG above the limit, ENOENT
// for anything but a regular file, ELOOP for a link).
int readRegularFile(const char* path, std::string& bytes, mode_t& mode) {
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = ENOENT;  // not a path: nothing to keep
  } else if (info.st_size > largestKeptFile) {
    error = EFBIG;
  }
  mode = info.st_mode & 07777;
  char buffer[16384];
  while (error == 0) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (static_cast<off_t>(bytes.size()) > largestKeptFile) error = EFBIG;
  }
  ::close(fd);
  return error;
}
}  // namespace

int keepPathBefore(const char* path, bool& kept, const char*& failedPath) {
  kept = false;
  std::string bytes;
  mode_t mode = 0644;
  const int readError = readRegularFile(path, bytes, mode);
  // No path before, or none to keep: a link is replaced as itself, its file left alone.
  if (readError == ENOENT || readError == ELOOP) return 0;
  if (readError != 0) {
    failedPath = path;
    return readError;
  }
  if (bytes.empty()) return 0;
  bool atTemporary = false;
  const int error =
      replaceFile(pathBackupPath, bytes, {pathBackupTempPath, mode, false}, &atTemporary);
  if (error != 0) {
    failedPath = atTemporary ? pathBackupTempPath : pathBackupPath;
    return error;
  }
  kept = true;
  return 0;
}
