// Opens a model file for reading: only a regular file, never a pipe, device or folder.
#pragma once

#include <cstddef>
#include <string>

// An open regular file, closed when the object goes.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens path without waiting (a FIFO with no writer does not block) and
  // refuses what is not a regular file. False with the reason on failure.
  bool open(const std::string& path, std::string& reason);

  // Reads up to size bytes into buffer: the count read, 0 at the end, -1
  // (with the reason) on a read error.
  long read(char* buffer, std::size_t size, std::string& reason);

  // The file's size when it was opened.
  std::size_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
};

// Every byte of the regular file at path, refused when it holds more than
// maxBytes (a file that grows past the limit while it is read included).
bool readWholeRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                          std::string& reason);
