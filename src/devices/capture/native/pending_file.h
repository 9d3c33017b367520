// A file written under a temporary name beside its final one and renamed into place
// once complete, so the final name never holds half a file.
#pragma once

#include <string>

struct PendingFile {
  std::string finalPath;
  std::string temporaryPath;  // pendingPathOf(finalPath)
  int fd = -1;
};

// The temporary name of a file that will be called finalPath, in the same folder:
// finalPath + ".part" when that fits in a file name, else the final name cut short
// with a hash of the whole name, so that every final name has one temporary name.
std::string pendingPathOf(const std::string& finalPath);

// Creates the temporary file afresh, never through a link: a file or link left at
// the temporary name is removed first. False with the reason otherwise.
bool createPending(const std::string& finalPath, PendingFile& file, std::string& why);
// Closes the file and renames it to its final name, replacing what is there (a link
// there is replaced, never followed). False with the reason: when the file could not
// be closed it is removed; when only the rename failed it stays at its temporary name.
bool commitPending(PendingFile& file, std::string& why);
// Closes and removes the temporary file.
void discardPending(PendingFile& file);
