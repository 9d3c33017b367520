// Writing camera keys as spline-file text, and replacing a file safely.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "state/camera.h"

// One key as two lines, "x,y,z\n" and "roll,pitch,yaw\n": each field as a
// double in the stream's default format (%g, 6 significant digits).
std::string formatCameraKey(const Camera& key);

// Writes all of data at offset of fd; false (errno set) when a write fails.
bool writeAllAt(int fd, std::string_view data, off_t offset);

// Flushes the folder holding path to disk, so that a file made or renamed in it
// stays; best effort.
void syncFolderOf(const char* path);

// Replaces the file at path with content: written to tempPath (mode 0644),
// flushed to disk, then renamed over path, so path holds either its old bytes
// or all of content. Returns 0, or the errno of the step that failed; the
// temporary file is removed then and path is left as it was.
int replaceFile(const char* path, const char* tempPath, std::string_view content);
