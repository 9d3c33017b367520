// Reading the spline file's text into a CameraPath, without ending the process.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "app/camera_path.h"

struct SplineReadResult {
  bool ok;
  std::int32_t keyCount;   // the count as stored in the path (at most cameraPathCapacity)
  std::int32_t failedKey;  // when !ok: 0-based index of the first key that could not be read
  bool countRead = true;   // false when no key count could be read
  // When !ok: the line (from 1) where the item that could not be read starts, or
  // the last line at the end of the file, and what is wrong ("y is not a number").
  std::int32_t failedLine = 0;
  std::string problem;
};

// Reads the key count, then that many keys (at most the first
// cameraPathCapacity), into path. An unreadable count leaves keyCount 0 and is
// not an error; a key that cannot be read is. Whatever follows the last key is
// not read. Numbers:
// - the count is a signed 32-bit integer: decimal, 0x... hexadecimal, 0... octal;
// - a value is [sign] digits [. digits] [e [sign] digits], rounded once to the
//   nearest float; it fails when that float is infinite, or nonzero and below
//   the smallest normal float, and when its text (leading zeros aside) is longer
//   than 4096 characters, so no number makes memory grow;
// - a separator is any one non-whitespace character.
// Whitespace is skipped before every item.
SplineReadResult parseCameraPath(std::istream& in, CameraPath& path);

// The error exit's message: "error reading spline \nant <count> a: <index>\n".
std::string splineReadErrorMessage(const SplineReadResult& result);
// The line that follows it on standard error:
// "quorvane: <path>:<line>: key <index>: <problem>\n".
std::string splineReadProblem(const SplineReadResult& result, const char* path);
