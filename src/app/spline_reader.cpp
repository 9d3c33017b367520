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

class SplineScanner {
 public:
  explicit SplineScanner(std::istream& in) : source_(in.good() ? in.rdbuf() : nullptr) {}

  bool readInteger(std::int32_t& value) {
    number_text::skipSpace(*this);
    return takeInteger(*this, IntegerBases::prefixed, value) == std::errc{};
  }

  bool readFloat(float& value) {
    number_text::skipSpace(*this);
    float result = 0.0f;
    if (takeFloat(*this, result) != std::errc{}) return false;
    if (result != 0.0f && std::fabs(result) < FLT_MIN) return false;
    value = result;
    return true;
  }

  bool readSeparator() {
    number_text::skipSpace(*this);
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
    if (source_ != nullptr) source_->sbumpc();
  }

 private:
  std::streambuf* source_;
};

// x , y , z roll , pitch , yaw: no separator between z and roll.
bool readKey(SplineScanner& in, CameraPath& path, int i) {
  return in.readFloat(path.x[i]) && in.readSeparator() && in.readFloat(path.y[i]) &&
         in.readSeparator() && in.readFloat(path.z[i]) && in.readFloat(path.roll[i]) &&
         in.readSeparator() && in.readFloat(path.pitch[i]) && in.readSeparator() &&
         in.readFloat(path.yaw[i]);
}
}  // namespace

SplineReadResult parseCameraPath(std::istream& stream, CameraPath& path) {
  path.keyCount = 0;
  SplineScanner in(stream);
  std::int32_t count = 0;
  if (!in.readInteger(count)) return {true, 0, 0};
  path.keyCount = std::min(count, std::int32_t{cameraPathCapacity});
  for (std::int32_t i = 0; i < path.keyCount; ++i) {
    if (!readKey(in, path, i)) return {false, path.keyCount, i};
  }
  return {true, path.keyCount, 0};
}

std::string splineReadErrorMessage(const SplineReadResult& result) {
  return "error reading spline \nant " + std::to_string(result.keyCount) +
         " a: " + std::to_string(result.failedKey) + "\n";
}
