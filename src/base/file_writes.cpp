// Write-all loops over write and pwrite, and the write-beside-then-rename that replaces a file.
#include "base/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

bool writeAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool writeAllAt(int fd, std::string_view data, off_t offset) noexcept {
  while (!data.empty()) {
    const ssize_t written = ::pwrite(fd, data.data(), data.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

namespace {
// The part of path up to and including its last '/', or "" for a name alone.
std::string_view folderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}
}  // namespace

void syncFolderOf(std::string_view path) {
  const std::string folder(folderPart(path).empty() ? "." : folderPart(path));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The temporary file, open for writing, and the bits it must be given (none
// when creating it gave the right ones).
struct Temporary {
  std::string path;
  int fd = -1;
  int error = 0;  // why it could not be made, when fd is -1
  std::optional<mode_t> mode;
};

Temporary createTemporary(const char* path, const FileReplacement& how) {
  Temporary file;
  if (how.temporaryPath != nullptr) {
    file.path = how.temporaryPath;
    // Exclusive and never through a link: the file written is always one made here.
    file.fd =
        ::open(how.temporaryPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, how.mode);
  } else {
    const std::string_view whole(path);
    const std::string_view folder = folderPart(whole);
    file.path =
        std::string(folder) + "." + std::string(whole.substr(folder.size())) + ".tmp-XXXXXX";
    file.fd = ::mkstemp(file.path.data());  // made with 0600, whatever the umask
    file.mode = how.mode & ~currentUmask();
  }
  if (file.fd < 0) {
    file.error = errno;  // kept from the stat below, which may fail for another reason
    return file;
  }
  struct stat old {};
  if (how.keepMode && ::stat(path, &old) == 0) file.mode = old.st_mode & 07777;
  return file;
}
}  // namespace

int replaceFile(const char* path, std::string_view content, const FileReplacement& how,
                bool* atTemporary) {
  const auto failed = [atTemporary](int error, bool temporary) {
    if (atTemporary != nullptr) *atTemporary = temporary;
    return error;
  };
  const Temporary file = createTemporary(path, how);
  if (file.fd < 0) return failed(file.error, true);  // nothing made here: nothing to remove
  int error = 0;
  bool renaming = false;
  if (!writeAll(file.fd, content) || (file.mode && ::fchmod(file.fd, *file.mode) != 0) ||
      ::fsync(file.fd) != 0) {
    error = errno;
  }
  if (::close(file.fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(file.path.c_str(), path) != 0) {
    error = errno;
    renaming = true;
  }
  if (error != 0) {
    ::unlink(file.path.c_str());
    return failed(error, !renaming);
  }
  syncFolderOf(path);
  return 0;
}
