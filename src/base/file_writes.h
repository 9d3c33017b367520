// Writing whole buffers to file descriptors, and replacing a file's content in one step.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// Writes all of data at fd's file position, writing on after a short write and
// after a signal interrupts one; false when a write fails (errno tells why:
// EIO when a write wrote nothing). Async-signal-safe: it calls only write.
bool writeAll(int fd, const char* data, std::size_t size) noexcept;
inline bool writeAll(int fd, std::string_view data) noexcept {
  return writeAll(fd, data.data(), data.size());
}

// The same at offset, with pwrite: fd's file position is left where it was.
bool writeAllAt(int fd, std::string_view data, off_t offset) noexcept;

// Flushes the folder holding path (the working folder for a name alone) to disk,
// so that a file made or renamed in it stays; best effort.
void syncFolderOf(std::string_view path);

// How replaceFile makes the file it writes before renaming it over the old one.
struct FileReplacement {
  // Where the new content is written first, as a file made there afresh; null: a
  // fresh name beside the file, ".<name>.tmp-XXXXXX", that no other file has.
  const char* temporaryPath = nullptr;
  // The new file's permission bits, less the umask.
  mode_t mode = 0666;
  // Whether a file already at the path passes its permission bits on instead.
  bool keepMode = false;
};

// Replaces the file at path with content: written to the temporary file,
// flushed to disk, then renamed over path, so path holds either its old bytes
// or all of content; the rename is then flushed too (best effort, as the file
// is already safe). Returns 0, or the errno of the step that failed; the
// temporary file is removed then and path is left as it was, and atTemporary
// (when given) tells whether that step was on the temporary file (making,
// writing or flushing it) rather than the rename. Whatever already lies at a
// named temporary path (a file, a link, a folder) is never opened, followed or
// removed: the replacement fails with EEXIST.
int replaceFile(const char* path, std::string_view content, const FileReplacement& how = {},
                bool* atTemporary = nullptr);
