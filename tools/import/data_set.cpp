// The importer's output written as one data set: temporaries first, then the renames.
#include "data_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_writes.h"

namespace {

// The temporary shares the target's folder because rename cannot cross file systems: "out/a.bin"
// gives "out/.a.bin.tmp-XXXXXX", whose six X's mkstemp fills in.
std::string temporaryPathFor(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, nameStart) + "." + path.substr(nameStart) + ".tmp-XXXXXX";
}

mode_t currentUmask() {
  // The umask can only be read by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes bytes into a fresh temporary beside path; its name in temporary. 0 or errno.
int writeTemporary(const DataSetFile& file, std::string& temporary) {
  temporary = temporaryPathFor(file.path);
  const int fd = ::mkstemp(temporary.data());  // made with 0600, whatever the umask
  if (fd < 0) {
    const int error = errno;
    temporary.clear();  // nothing made: nothing to remove
    return error;
  }
  // A new file gets the usual mode, 0644 under umask 022; an existing one hands on its own.
  mode_t mode = 0666 & ~currentUmask();
  struct stat old {};
  if (::stat(file.path.c_str(), &old) == 0) mode = old.st_mode & 07777;
  int error = 0;
  // The mode and the flush come before the rename, so the final name never shows a file without
  // them. The first failure skips the rest, and its errno is kept before close can change it.
  if (!writeAll(fd, file.bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

void removeTemporaries(const std::vector<std::string>& temporaries, std::size_t from) {
  for (std::size_t k = from; k < temporaries.size(); ++k)
    if (!temporaries[k].empty()) ::unlink(temporaries[k].c_str());
}

}  // namespace

bool writeDataSet(const std::vector<DataSetFile>& files, DataSetFailure& failure) {
  for (const DataSetFile& file : files) {
    struct stat status {};
    // A path where stat fails, such as a new file's, passes here.
    if (::stat(file.path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
      failure = {file.path, "not a regular file: the importer replaces only regular files"};
      return false;
    }
  }
  std::vector<std::string> temporaries(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (const int error = writeTemporary(files[k], temporaries[k]); error != 0) {
      failure = {files[k].path, std::string("cannot write: ") + std::strerror(error)};
      // Names not yet reached are still empty and are skipped.
      removeTemporaries(temporaries, 0);
      return false;
    }
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (std::rename(temporaries[k].c_str(), files[k].path.c_str()) != 0) {
      failure = {files[k].path, std::string("cannot write: ") + std::strerror(errno)};
      // Files before k are already replaced and stay so; only k and later still have temporaries.
      removeTemporaries(temporaries, k);
      return false;
    }
  }
  for (const DataSetFile& file : files) syncFolderOf(file.path);
  return true;
}
