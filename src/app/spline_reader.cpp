// The spline file's reader: a small scanner over the stream's buffer.
#include "app/spline_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <streambuf>
#include <system_error>

#include "base/number_scanner.h"

namespace {
constexpr int endOfInput = -1;

// Reads items off the stream's buffer, counting lines as it goes.
class SplineScanner {
 public:
  explicit SplineScanner(std::istream& in) : source_(in.good() ? in.rdbuf() : nullptr) {}

  bool readInteger(std::int32_t& value) {
    startItem();
    return takeInteger(*this, IntegerBases::prefixed, value) == std::errc{};
  }

  // The error, or result_out_of_range for a nonzero float below the smallest
  // normal one; value is the float as read (an infinity or a zero when too big or
  // too small), 0 when there is no number.
  std::errc readFloat(float& value) {
    startItem();
    value = 0.0f;
    const std::errc error = takeFloat(*this, value);
    if (error == std::errc{} && value != 0.0f && std::fabs(value) < FLT_MIN) {
      return std::errc::result_out_of_range;
    }
    return error;
  }

  bool readSeparator() {
    startItem();
    if (peek() == endOfInput) return false;
    advance();
    return true;
  }

  int peek() {
    if (source_ == nullptr) return endOfInput;
    const auto c = source_->sgetc();
    return std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())
               ? endOfInput
               : static_cast<unsigned char>(std::streambuf::traits_type::to_char_type(c));
  }
  void advance() {
    if (source_ == nullptr) return;
    const bool lineEnd = peek() == '\n';
    source_->sbumpc();
    lastLine_ = line_;
    if (lineEnd) ++line_;
  }

  bool atEnd() { return peek() == endOfInput; }
  // The line the last item started on; at the end of the input, the last line read.
  std::int32_t itemLine() const { return itemLine_; }

 private:
  void startItem() {
    number_text::skipSpace(*this);
    itemLine_ = atEnd() ? lastLine_ : line_;
  }

  std::streambuf* source_;
  std::int32_t line_ = 1;      // the line of the next character
  std::int32_t lastLine_ = 1;  // the line of the last character taken
  std::int32_t itemLine_ = 1;
};

// A key's six numbers in the order read: x , y , z roll , pitch , yaw (no
// separator between z and roll).
struct KeyField {
  const char* name;
  float (CameraPath::*channel)[cameraPathCapacity];
  bool separatorAfter;
};
constexpr KeyField keyFields[] = {
    {"x", &CameraPath::x, true},         {"y", &CameraPath::y, true},
    {"z", &CameraPath::z, false},        {"roll", &CameraPath::roll, true},
    {"pitch", &CameraPath::pitch, true}, {"yaw", &CameraPath::yaw, false},
};

std::string whyNotAFloat(std::errc error, float value, const char* field, bool atEnd) {
  const std::string name(field);
  if (error == std::errc::value_too_large) {
    return name + " is longer than " + std::to_string(number_text::longestNumberText) +
           " characters";
  }
  if (error == std::errc::result_out_of_range) {
    return name + (std::isinf(value) ? " is beyond the largest float"
                                     : " is below the smallest normal float");
  }
  return atEnd ? "the file ends before " + name : name + " is not a number";
}

// Reads key i; on failure sets why and returns false.
bool readKey(SplineScanner& in, CameraPath& path, int i, std::string& why) {
  for (const KeyField& field : keyFields) {
    float value = 0.0f;
    const std::errc error = in.readFloat(value);
    if (error != std::errc{}) {
      why = whyNotAFloat(error, value, field.name, in.atEnd());
      return false;
    }
    (path.*field.channel)[i] = value;
    if (field.separatorAfter && !in.readSeparator()) {
      why = std::string("the file ends before the separator after ") + field.name;
      return false;
    }
  }
  return true;
}
}  // namespace

SplineReadResult parseCameraPath(std::istream& stream, CameraPath& path) {
  path.keyCount = 0;
  SplineScanner in(stream);
  std::int32_t count = 0;
  if (!in.readInteger(count)) return {true, 0, 0, false, 0, {}};
  path.keyCount = std::min(count, std::int32_t{cameraPathCapacity});
  for (std::int32_t i = 0; i < path.keyCount; ++i) {
    std::string why;
    if (!readKey(in, path, i, why)) return {false, path.keyCount, i, true, in.itemLine(), why};
  }
  return {true, path.keyCount, 0, true, 0, {}};
}

std::string splineReadErrorMessage(const SplineReadResult& result) {
  return "error reading spline \nant " + std::to_string(result.keyCount) +
         " a: " + std::to_string(result.failedKey) + "\n";
}

std::string splineReadProblem(const SplineReadResult& result, const char* path) {
  return std::string("quorvane: ") + path + ":" + std::to_string(result.failedLine) + ": key " +
         std::to_string(result.failedKey) + ": " + result.problem + "\n";
}
