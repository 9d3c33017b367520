// The spline file's reader: a small scanner over the stream's buffer.
#include "app/spline_reader.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <streambuf>

namespace {
constexpr int endOfInput = -1;

bool isWhitespace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of base, or -1.
int digitValue(int c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

class SplineScanner {
 public:
  explicit SplineScanner(std::istream& in) : source_(in.good() ? in.rdbuf() : nullptr) {}

  bool readInteger(std::int32_t& value) {
    skipWhitespace();
    bool negative = false;
    if (peek() == '+' || peek() == '-') {
      negative = peek() == '-';
      advance();
    }
    int base = 10;
    bool anyDigit = false;
    if (peek() == '0') {
      advance();
      anyDigit = true;
      base = 8;
      if (peek() == 'x' || peek() == 'X') {
        advance();
        anyDigit = false;  // "0x" needs a hexadecimal digit after it
        base = 16;
      }
    }
    // Accumulated in 64 bits and capped just past 2^31, so nothing overflows.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (int digit; (digit = digitValue(peek(), base)) >= 0; advance()) {
      anyDigit = true;
      magnitude = std::min(magnitude * base + digit, limit + 1);
    }
    if (!anyDigit || magnitude > (negative ? limit : limit - 1)) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
  }

  bool readFloat(float& value) {
    skipWhitespace();
    std::string token;
    if (peek() == '+' || peek() == '-') {
      if (peek() == '-') token += '-';  // from_chars takes no '+'
      advance();
    }
    const bool wholeDigits = takeDigits(token);
    bool fractionDigits = false;
    if (peek() == '.') {
      take(token);
      fractionDigits = takeDigits(token);
    }
    if (!wholeDigits && !fractionDigits) return false;
    if (peek() == 'e' || peek() == 'E') {
      take(token);
      if (peek() == '+' || peek() == '-') take(token);
      if (!takeDigits(token)) return false;
    }
    // One correct rounding from the decimal to float, never through double: strtof
    // rounds correctly, and the token holds nothing it could read differently.
    char* stop = nullptr;
    errno = 0;
    const float result = std::strtof(token.c_str(), &stop);
    if (stop != token.c_str() + token.size()) return false;
    if (std::isinf(result) || (result != 0.0f && std::fabs(result) < FLT_MIN)) return false;
    if (result == 0.0f && errno == ERANGE) return false;  // a nonzero decimal rounded to 0
    value = result;
    return true;
  }

  bool readSeparator() {
    skipWhitespace();
    if (peek() == endOfInput) return false;
    advance();
    return true;
  }

 private:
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
  void take(std::string& token) {
    token += static_cast<char>(peek());
    advance();
  }
  bool takeDigits(std::string& token) {
    bool any = false;
    while (isDecimalDigit(peek())) {
      take(token);
      any = true;
    }
    return any;
  }
  void skipWhitespace() {
    while (isWhitespace(peek())) advance();
  }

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
  if (!in.readInteger(count)) return {true, 0, 0, false};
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
