// A read/write stream buffer over a file descriptor, opened without truncation.
#include "app/file_stream_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "base/file_writes.h"
#include "base/regular_file.h"

FileStreamBuffer::~FileStreamBuffer() { close(); }

bool FileStreamBuffer::open(const char* path) {
  close();
  int fd = openRegularFile(path, O_RDWR | O_CREAT, openError_);
  // A file that may only be read (its mode, a read-only mount) is still read.
  if (fd < 0 && (openError_ == EACCES || openError_ == EPERM || openError_ == EROFS)) {
    fd = openRegularFile(path, O_RDONLY, openError_);
  }
  if (fd < 0) return false;
  fd_ = fd;
  return true;
}

bool FileStreamBuffer::close() {
  if (fd_ < 0) return true;
  const bool flushed = flushOutput();
  setg(nullptr, nullptr, nullptr);
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return flushed && closed;
}

FileStreamBuffer::int_type FileStreamBuffer::underflow() {
  if (fd_ < 0) return traits_type::eof();
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!flushOutput()) return traits_type::eof();
  ssize_t count;
  do {
    count = ::read(fd_, buffer_, bufferSize);
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    setg(nullptr, nullptr, nullptr);
    return traits_type::eof();
  }
  setg(buffer_, buffer_, buffer_ + count);
  return traits_type::to_int_type(*gptr());
}

FileStreamBuffer::int_type FileStreamBuffer::overflow(int_type c) {
  if (fd_ < 0) return traits_type::eof();
  // Called with the put area full or absent: write out what is pending and
  // start a fresh put area where the reader stopped.
  if (!dropInput() || !flushOutput()) return traits_type::eof();
  setp(buffer_, buffer_ + bufferSize);
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FileStreamBuffer::sync() {
  if (fd_ < 0) return -1;
  return flushOutput() && dropInput() ? 0 : -1;
}

bool FileStreamBuffer::flushOutput() {
  const char* const pending = pbase();
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  setp(nullptr, nullptr);
  return writeAll(fd_, pending, size);
}

bool FileStreamBuffer::dropInput() {
  const off_t unread = static_cast<off_t>(egptr() - gptr());
  setg(nullptr, nullptr, nullptr);
  return unread == 0 || ::lseek(fd_, -unread, SEEK_CUR) >= 0;
}
