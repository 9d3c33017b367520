// A read/write stream buffer over a file descriptor, opened without truncation.
#pragma once

#include <streambuf>

// One buffer serves reading or writing at a time; switching direction keeps
// the file position where the stream's reader or writer left it.
class FileStreamBuffer : public std::streambuf {
 public:
  FileStreamBuffer() = default;
  FileStreamBuffer(const FileStreamBuffer&) = delete;
  FileStreamBuffer& operator=(const FileStreamBuffer&) = delete;
  ~FileStreamBuffer() override;

  // Opens path for reading and writing at its first byte, creating it empty
  // (permission bits 0644) when missing and never truncating it; a file that
  // may only be read is opened for reading alone. Anything but a regular file
  // (a folder, a FIFO, a device) is refused without waiting on it.
  bool open(const char* path);
  // Why the last open failed (openRegularFile's error), or 0.
  int openError() const { return openError_; }
  // Flushes pending output and closes the file; false if either failed.
  bool close();
  bool isOpen() const { return fd_ >= 0; }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool flushOutput();
  bool dropInput();  // moves the file position back over unread input

  static constexpr int bufferSize = 4096;
  int fd_ = -1;
  int openError_ = 0;
  char buffer_[bufferSize];
};
