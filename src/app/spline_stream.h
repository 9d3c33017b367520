// The process-wide text stream on the spline file, opened at the start of main.
#pragma once

#include <iostream>

// The spline file, relative to the working folder.
inline constexpr const char* splineFilePath = "data/quorvane.spl";

// The stream on data/quorvane.spl. It stays failed (every read fails, every
// write is dropped) until openSplineStream succeeds; flushed and closed at exit.
// Play mode reads the path from it; record mode never writes through it.
std::iostream& splineStream();

// Opens splineStream for reading and writing at the file's first byte,
// creating the file empty (0644) when missing and never truncating it (a file
// that may only be read is opened for reading; anything but a regular file is
// refused). A failed open leaves the stream failed, silently. The program calls it first
// thing in main, after the usage check, so test binaries never touch the file.
bool openSplineStream();
// Why the last openSplineStream failed (see openErrorText), or 0.
int splineStreamOpenError();
