// Opening a data file only when it is a regular file: never waiting on a FIFO or a device.
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int openRegularFile(const char* path, int flags, int& error) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting.
  int fd;
  do {
    fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  int problem = 0;
  if (::fstat(fd, &info) != 0) {
    problem = errno;
  } else if (S_ISDIR(info.st_mode)) {
    problem = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    problem = notARegularFile;
  }
  if (problem != 0) {
    ::close(fd);
    error = problem;
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  error = 0;
  return fd;
}

std::FILE* openRegularFileStream(const char* path, int& error) {
  const int fd = openRegularFile(path, O_RDONLY, error);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    error = errno;
    ::close(fd);
  }
  return stream;
}

std::string openErrorText(int error) {
  return error == notARegularFile ? "not a regular file" : std::strerror(error);
}
