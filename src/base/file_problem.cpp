// Reports of refused data files on standard error.
#include "base/file_problem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/regular_file.h"

namespace {
// The first folder of a relative path ("data" of "data/quorvane.x"), or empty.
std::string_view firstFolder(std::string_view path) {
  // An absolute path does not depend on the current folder, so it gives empty, as a bare file name
  // does; either way reportFileProblem prints no folder hint.
  if (path.empty() || path.front() == '/') return {};
  const std::size_t slash = path.find('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}
}  // namespace

FileProblem unreadableFile(int error) {
  FileProblem problem;
  problem.systemError = error;
  problem.reason = error != 0 ? openErrorText(error) : "cannot be read";
  return problem;
}

void reportFileProblem(std::string_view path, const FileProblem& problem) {
  // A view need not end in a null byte, which %s relies on, hence the copy.
  const std::string name(path);
  if (problem.line > 0) {
    std::fprintf(stderr, "quorvane: %s:%d: %s\n", name.c_str(), problem.line,
                 problem.reason.c_str());
  } else {
    std::fprintf(stderr, "quorvane: %s: %s\n", name.c_str(), problem.reason.c_str());
  }
  const std::string folder(firstFolder(path));
  if (problem.systemError != ENOENT || folder.empty()) return;
  // With an error code these calls report failure without throwing. A failed folder check counts
  // as not a folder, and current_path then resets the code, so the message below tests only that
  // second call.
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  const std::filesystem::path here = std::filesystem::current_path(error);
  std::fprintf(stderr,
               "quorvane: %s/ is read relative to the current folder (%s); run from the folder "
               "that holds %s/\n",
               folder.c_str(), error ? "unknown" : here.c_str(), folder.c_str());
}

int lineAt(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  return 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
}

std::string quotedToken(std::string_view text, std::size_t offset) {
  constexpr std::size_t longest = 24;
  std::string quoted = "\"";
  for (std::size_t i = offset; i < text.size() && i - offset < longest; ++i) {
    const char c = text[i];
    // A separator at offset itself is kept, so ",5 6" gives ",5" in quotes; an offset at the end
    // gives just the two quotes.
    if (i > offset && (c == ' ' || (c >= '\t' && c <= '\r') || c == ',' || c == ';')) break;
    if (c >= ' ' && c <= '~' && c != '"' && c != '\\') {
      quoted += c;
    } else {
      char escaped[8];
      // The cast stops a negative char from being sign-extended: byte 0xE9 prints as \xE9, not
      // \xFFFFFFE9.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      quoted += escaped;
    }
  }
  return quoted + "\"";
}
