// Model files opened without blocking and checked to be regular files before a byte is read.
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Opening examines the descriptor and not the path, so the file checked is the very one later
// read. The whole-file function opens, then reads in pieces until a read gives 0, and it applies
// its limit twice: to the size found at opening and to the bytes as they arrive.
InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::open(const std::string& path, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    reason = std::string("cannot open: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return false;
  }
  // The old descriptor is closed only once the new file has passed every check, so a failed open
  // leaves the earlier file and its size in place.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  size_ = static_cast<std::size_t>(status.st_size);
  return true;
}

long InputFile::read(char* buffer, std::size_t size, std::string& reason) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    // A signal that interrupts the call before any data arrives is no read error, so the read is
    // made again.
    if (errno == EINTR) continue;
    reason = std::string("cannot read: ") + std::strerror(errno);
    return -1;
  }
}

bool readWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                          std::string& reason) {
  InputFile file;
  if (!file.open(path, reason)) return false;
  const std::string tooLarge = "larger than " + std::to_string(maxBytes >> 20) +
                               " MiB, more than the importer reads of a model";
  if (file.size() > maxBytes) {
    reason = tooLarge;
    return false;
  }
  bytes.clear();
  bytes.reserve(file.size());
  char buffer[1 << 16];
  for (;;) {
    const long n = file.read(buffer, sizeof buffer, reason);
    if (n < 0) return false;
    if (n == 0) return true;
    // Tested before the append, so bytes stays within maxBytes; a file of exactly maxBytes passes.
    if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
      reason = tooLarge;
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}
