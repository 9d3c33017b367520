// Raw image and text palette readers, and the RGB888 to RGB565 converter.
#include "display/raw_image.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "base/file_problem.h"
#include "base/number_scanner.h"
#include "base/regular_file.h"
#include "base/standard_descriptors.h"

namespace {
constexpr std::int32_t paletteValues = 768;
constexpr std::int32_t imageBytes = 65536;

// Prints what + path + "!" (no line end), then the system's reason, error (errno), on
// standard error, and ends the process with status 1. Where both streams reach one place
// the added line starts on a line of its own.
[[noreturn]] void exitWith(const char* what, const char* path, int error) {
  std::fputs(what, stdout);
  std::fputs(path, stdout);
  std::fputs("!", stdout);
  std::fflush(stdout);
  if (outputAndErrorShareAPlace()) std::fputc('\n', stderr);
  reportFileProblem(path, unreadableFile(error));
  std::exit(1);
}

// The file as a source of characters, one read ahead.
class PaletteText {
 public:
  explicit PaletteText(std::FILE* file) : file_(file), next_(std::fgetc(file)) {}
  // Gives the character read ahead back to the file.
  ~PaletteText() {
    if (next_ != EOF) std::ungetc(next_, file_);
  }
  int peek() const { return next_ == EOF ? -1 : next_; }
  void advance() { next_ = std::fgetc(file_); }

 private:
  std::FILE* file_;
  int next_;
};

// One decimal integer after any whitespace: an optional sign and digits, the
// value held at the limits of a signed 32-bit value. False at the end of the
// file, on a read error, or where no number starts.
bool readDecimal(std::FILE* file, std::int32_t& value) {
  PaletteText text(file);
  number_text::skipSpace(text);
  return takeInteger(text, IntegerBases::decimal, value) != std::errc::invalid_argument;
}
}  // namespace

void loadRaw(const char* path, std::uint8_t* buffer, std::int32_t byteCount) {
  // Anything but a regular file (a folder, a FIFO, a device) cannot be opened.
  int error = 0;
  std::FILE* file = openRegularFileStream(path, error);
  if (file == nullptr) exitWith("Error opening raw data ", path, error);
  if (byteCount > 0) {
    // The number of bytes read is not examined: a short file is no error.
    (void)std::fread(buffer, 1, static_cast<std::size_t>(byteCount), file);
  }
  if (std::ferror(file) != 0) exitWith("Error reading raw data ", path, errno);
  std::fclose(file);
}

void loadTextPalette(const char* path, std::uint8_t* palette) {
  int error = 0;
  std::FILE* file = openRegularFileStream(path, error);
  if (file == nullptr) exitWith("Error opening palette ", path, error);
  bool reading = true;
  for (std::int32_t i = 0; i < paletteValues; ++i) {
    std::int32_t value = 0;
    reading = reading && readDecimal(file, value);
    // An arithmetic shift keeps the sign; the byte keeps the low 8 bits.
    palette[i] = static_cast<std::uint8_t>(value >> 2);
  }
  if (std::ferror(file) != 0) exitWith("Error reading palette ", path, errno);
  std::fclose(file);
}

void loadRawWithPalette(const char* base, std::uint8_t* image, std::uint8_t* palette) {
  const std::string name(base);
  loadRaw((name + ".raw").c_str(), image, imageBytes);
  loadTextPalette((name + ".pal").c_str(), palette);
}

void rgb888ToRgb565(const std::uint8_t* source, RGB565* destination, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    const unsigned red = source[0], green = source[1], blue = source[2];
    destination[i] = static_cast<RGB565>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
    source += 3;
  }
}
