// The line a data file's loader adds on standard error after its own message: which file,
// where in it and what is wrong.
#pragma once

#include <string>
#include <string_view>

// Where and why a file was refused: the line of its text (from 1; 0 where no line
// applies) and what is wrong there.
struct FileProblem {
  int line = 0;
  std::string reason;
  int systemError = 0;  // errno of a file that could not be opened or read, else 0
};

// "quorvane: PATH:LINE: REASON" (without ":LINE" for line 0) on standard error. A file
// that could not be opened or read gets the system's reason, and when it is missing and
// the first folder of its relative path is not here, a second line says where relative
// paths are read from.
void reportFileProblem(std::string_view path, const FileProblem& problem);
// The problem of a file that could not be opened or read: error is errno, or
// openRegularFile's notARegularFile.
FileProblem unreadableFile(int error);
// The 1-based line of text that holds the character at offset.
int lineAt(std::string_view text, std::size_t offset);
// Up to 24 characters of text from offset, to the next space, ',' or ';' (at least one
// character), quoted, each byte that is not printable ASCII as \xNN.
std::string quotedToken(std::string_view text, std::size_t offset);
