// An exclusive lock on a folder, held until the process ends: flock on the folder itself.
#include "base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

FolderLock lockFolder(const char* folder) {
  // A folder is never replaced the way the files in it are, so a lock on it stays
  // with the name; the descriptor stays open, unused, until the process ends.
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FolderLock::unavailable;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FolderLock::taken;
  const bool held = errno == EWOULDBLOCK;
  ::close(fd);
  return held ? FolderLock::heldElsewhere : FolderLock::unavailable;
}
