// Reading the spline file's text: the count, the keys, separators and number limits.
#include "app/spline_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

namespace {
// Feeds spline text held in memory to parseCameraPath and compares both things it hands back: the
// SplineReadResult, with its verdict, count and place of failure, and the CameraPath it fills.
// Tables of inputs cover the count, number limits, separators and rounding; the tests after them
// cover key indexes, message texts and a stream that has already failed. Text without a usable
// count is a success with no keys, while a bad or missing item within the counted keys is a
// failure.
SplineReadResult parse(const std::string& text, CameraPath& path) {
  std::istringstream in(text);
  return parseCameraPath(in, path);
}

std::string repeatedKeys(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += std::to_string(i) + ",0,0\n0,0,0\n";
  return keys;
}

TEST(SplineReader, CountAndKeyOutcomes) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    // keyCount is the count after the cut to 200 keys, and a negative one is kept as read.
    // failedKey counts from 0, so it equals the number of keys read whole before the failure.
    std::int32_t keyCount, failedKey;
    std::int32_t line = 0;     // of a failure: where the item starts, or the last line read
    std::string problem = {};  // of a failure
  };
  // The count follows C's integer prefixes: 010 is 8 and 0x10 is 16. A count that is no number or
  // does not fit 32 bits becomes 0 and is no error.
  const Case cases[] = {
      {"empty file", "", true, 0, 0},
      {"count not a number", "keys 3\n1,2,3\n4,5,6\n", true, 0, 0},
      {"count 0", "0\n1,2,3\n4,5,6\n", true, 0, 0},
      {"negative count", "-4\n1,2,3\n4,5,6\n", true, -4, 0},
      {"count beyond 32 bits", "4294967297\n1,2,3\n4,5,6\n", true, 0, 0},
      {"a count of 100,000 digits", std::string(100000, '7') + "\n1,2,3\n4,5,6\n", true, 0, 0},
      {"no line end after the last number", "1\n1,2,3\n4,5,6", true, 1, 0},
      {"tail after the last key ignored", "1\n1,2,3\n4,5,6\ngarbage,,,", true, 1, 0},
      {"octal count", "010\n" + repeatedKeys(7), false, 8, 7, 15, "the file ends before x"},
      {"hexadecimal count", "0x10\n" + repeatedKeys(15), false, 16, 15, 31,
       "the file ends before x"},
      {"signed hexadecimal count", "-0x10\n", true, -16, 0},
      {"fewer keys than the count", "3\n" + repeatedKeys(2), false, 3, 2, 5,
       "the file ends before x"},
      {"ends after a separator", "1\n1,2,3\n4,5,", false, 1, 0, 3, "the file ends before yaw"},
      {"ends before a separator", "1\n1,2,3\n4", false, 1, 0, 3,
       "the file ends before the separator after roll"},
      {"malformed number", "2\n1,2,3\n4,5,6\n1,2,3\n4,-x,6\n", false, 2, 1, 5,
       "pitch is not a number"},
      {"no digit in a number", "1\n1,.,3\n4,5,6\n", false, 1, 0, 2, "y is not a number"},
      {"exponent without digits", "1\n1e,2,3\n4,5,6\n", false, 1, 0, 2, "x is not a number"},
      {"above the largest float", "2\n1,2,3\n4,5,6\n\n\n   1e39,2,3\n4,5,6\n", false, 2, 1, 6,
       "x is beyond the largest float"},
      {"negative above the largest float", "1\n1,2,3\n4,5,-1e39\n", false, 1, 0, 3,
       "yaw is beyond the largest float"},
      {"below the smallest normal float", "1\n1,2,3\n4,1e-50,6\n", false, 1, 0, 3,
       "pitch is below the smallest normal float"},
      {"subnormal float", "1\n1,2,3\n4,1e-39,6\n", false, 1, 0, 3,
       "pitch is below the smallest normal float"},
      {"a number of more than 4096 characters", "1\n1,2.5" + std::string(4095, '0') + ",3\n4,5,6",
       false, 1, 0, 2, "y is longer than 4096 characters"},
      {"zero is no underflow", "1\n0,-0,0.0\n0e-50,0,0\n", true, 1, 0},
      {"count above the capacity reads 200 keys", "250\n" + repeatedKeys(200), true, 200, 0},
      {"short file with a count above the capacity", "250\n" + repeatedKeys(10), false, 200, 10, 21,
       "the file ends before x"},
  };
  for (const Case& c : cases) {
    CameraPath path{};
    const SplineReadResult result = parse(c.text, path);
    EXPECT_EQ(result.ok, c.ok) << c.name;
    EXPECT_EQ(result.keyCount, c.keyCount) << c.name;
    // The path's own count must match the result's after a failed read too, not just after a good
    // one.
    EXPECT_EQ(path.keyCount, c.keyCount) << c.name;
    EXPECT_EQ(result.failedKey, c.failedKey) << c.name;
    if (!c.ok) {
      EXPECT_EQ(result.failedLine, c.line) << c.name;
      EXPECT_EQ(result.problem, c.problem) << c.name;
    }
  }
}

TEST(SplineReader, KeyFieldsAndSeparators) {
  struct Case {
    const char* name;
    const char* text;
    float x, y, z, roll, pitch, yaw;
  };
  // Expected values are float literals compared exactly, which works because the reader must round
  // the same decimal to the same nearest float.
  const Case cases[] = {
      {"as record mode writes", "1\n0,-2,-2.5\n0.1,0.65,0\n", 0, -2, -2.5f, 0.1f, 0.65f, 0},
      {"any character separates", "1\n1;2x3\t4 / 5 :6", 1, 2, 3, 4, 5, 6},
      {"line structure does not matter", "  1 1,2,\n\n3 4,5,6", 1, 2, 3, 4, 5, 6},
      {"exponents, signs and bare points", "1\n+1.5e1,.5,5.\n-2E-1,1.e2,-0.25", 15, 0.5f, 5, -0.2f,
       100, -0.25f},
      // After a number the next non-blank character is the separator, digits included.
      {"blanks only are misread", "1\n1 2 3 4 5 6 7 8 9 10", 1, 3, 5, 6, 8, 10},
  };
  for (const Case& c : cases) {
    CameraPath path{};
    // A failed read ends the test here, since the fields compared next would mean nothing.
    ASSERT_TRUE(parse(c.text, path).ok) << c.name;
    EXPECT_EQ(path.x[0], c.x) << c.name;
    EXPECT_EQ(path.y[0], c.y) << c.name;
    EXPECT_EQ(path.z[0], c.z) << c.name;
    EXPECT_EQ(path.roll[0], c.roll) << c.name;
    EXPECT_EQ(path.pitch[0], c.pitch) << c.name;
    EXPECT_EQ(path.yaw[0], c.yaw) << c.name;
  }
}

TEST(SplineReader, DecimalIsRoundedOnceToFloat) {
  struct Case {
    const char* value;
    std::uint32_t bits;
  };
  // The last value is slightly below the smallest normal float and rounds up to it, so the lower
  // limit has to be judged on the rounded float, not on the decimal.
  const Case cases[] = {
      // Just above the midpoint of 1 and its successor; through double it
      // would land on the midpoint and round to even, 1.0.
      {"1.0000000596046447753906250001", 0x3F800001u},
      {"0.04", 0x3D23D70Au},
      {"3.4028235e38", 0x7F7FFFFFu},    // rounds down to the largest float
      {"1.17549435e-38", 0x00800000u},  // the smallest normal float
  };
  for (const Case& c : cases) {
    CameraPath path{};
    // The value under test is yaw, the last item, so it also ends at the end of the text with no
    // line end or separator.
    ASSERT_TRUE(parse(std::string("1\n0,0,0\n0,0,") + c.value, path).ok) << c.value;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(path.yaw[0]), c.bits) << c.value;
  }
}

TEST(SplineReader, KeysLandAtTheirIndex) {
  CameraPath path{};
  ASSERT_TRUE(parse("2\n1,2,3\n4,5,6\n7,8,9\n10,11,12\n", path).ok);
  EXPECT_EQ(path.x[1], 7.0f);
  EXPECT_EQ(path.z[1], 9.0f);
  EXPECT_EQ(path.roll[1], 10.0f);
  EXPECT_EQ(path.yaw[1], 12.0f);
  // The slot after the last key keeps the zero it was initialised with.
  EXPECT_EQ(path.x[2], 0.0f);
}

TEST(SplineReader, ErrorMessageAndTheLineAfterIt) {
  // Filled by position, so the order of the struct's members matters: 3 is the key count, 2 the
  // failed key and 7 the line.
  const SplineReadResult result{false, 3, 2, true, 7, "yaw is not a number"};
  EXPECT_EQ(splineReadErrorMessage(result), "error reading spline \nant 3 a: 2\n");
  EXPECT_EQ(splineReadProblem(result, "data/quorvane.spl"),
            "quorvane: data/quorvane.spl:7: key 2: yaw is not a number\n");
}

TEST(SplineReader, FailedStreamGivesNoKeys) {
  std::istringstream in("1\n1,2,3\n4,5,6\n");
  in.setstate(std::ios::badbit);
  CameraPath path{};
  // A stale count, so that the 0 expected below proves the reader wrote it even though nothing
  // could be read.
  path.keyCount = 9;
  const SplineReadResult result = parseCameraPath(in, path);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(path.keyCount, 0);
}
}  // namespace
