// Writing camera keys as spline-file text, and replacing a file safely.
#include "app/spline_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <locale>
#include <sstream>

std::string formatCameraKey(const Camera& key) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << static_cast<double>(key.x) << ',' << static_cast<double>(key.y) << ','
      << static_cast<double>(key.z) << '\n'
      << static_cast<double>(key.roll) << ',' << static_cast<double>(key.pitch) << ','
      << static_cast<double>(key.yaw) << '\n';
  return out.str();
}

bool writeAllAt(int fd, std::string_view data, off_t offset) {
  while (!data.empty()) {
    const ssize_t written = ::pwrite(fd, data.data(), data.size(), offset);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return true;
}

void syncFolderOf(const char* path) {
  const std::string_view whole(path);
  const std::size_t slash = whole.rfind('/');
  const std::string folder =
      slash == std::string_view::npos ? "." : std::string(whole.substr(0, slash + 1));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int replaceFile(const char* path, const char* tempPath, std::string_view content) {
  const int fd = ::open(tempPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  if (!writeAllAt(fd, content, 0) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(tempPath, path) != 0) error = errno;
  if (error != 0) {
    ::unlink(tempPath);
    return error;
  }
  syncFolderOf(path);
  return 0;
}
