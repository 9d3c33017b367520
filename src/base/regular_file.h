// Opening a data file only when it is a regular file: never waiting on a FIFO or a device.
#pragma once

#include <cstdio>
#include <string>

// The error openRegularFile gives for a file that is neither regular nor a folder.
constexpr int notARegularFile = -1;

// Opens path with the open flags given (O_CREAT makes a missing file with permission
// bits 0644) without waiting for a writer or a device, and keeps it only when it is a
// regular file. Returns the descriptor (close-on-exec), or -1 with error set: the
// errno of the failed call, EISDIR for a folder, notARegularFile for anything else.
int openRegularFile(const char* path, int flags, int& error);

// openRegularFile for reading, as a binary stdio stream; null when it fails, with
// error set as openRegularFile sets it.
std::FILE* openRegularFileStream(const char* path, int& error);

// The reason for error as text: strerror's, or "not a regular file".
std::string openErrorText(int error);
