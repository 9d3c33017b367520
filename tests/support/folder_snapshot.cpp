// What a folder holds, to tell that a run wrote nothing it should not have.
#include "support/folder_snapshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <set>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {
// A walk over the folder turns each entry into one line of text keyed by its relative path, so
// that two runs can be compared as maps. Links are described by their target and not entered,
// which keeps the walk inside the folder. The comparison then goes through the names of both maps
// and reports the entries whose texts differ.
std::string bitsOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "?";
  // Four octal digits and the terminator fit, as in "0644".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return text;
}
}  // namespace

FolderSnapshot snapshotOf(const fs::path& folder) {
  FolderSnapshot snapshot;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.lexically_relative(folder).string();  // links not followed
    const fs::file_status status = fs::symlink_status(path);
    // Links are tested on symlink_status, which describes the link itself and not its target.
    if (fs::is_symlink(status)) {
      snapshot[name] = "link to " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(status)) {
      snapshot[name] = "file " + bitsOf(path) + " " + readWholeFile(path);
    } else if (fs::is_directory(status)) {
      snapshot[name] = "folder " + bitsOf(path);
    } else {
      snapshot[name] = "other";
    }
  }
  return snapshot;
}

std::string differences(const FolderSnapshot& expected, const FolderSnapshot& actual) {
  // The union of both name sets brings in added and removed entries alike, in sorted order.
  std::set<std::string> names;
  for (const auto& [name, what] : expected) names.insert(name);
  for (const auto& [name, what] : actual) names.insert(name);
  std::string text;
  for (const std::string& name : names) {
    const auto was = expected.find(name);
    const auto is = actual.find(name);
    const std::string before = was == expected.end() ? "(absent)" : was->second.substr(0, 60);
    const std::string after = is == actual.end() ? "(absent)" : is->second.substr(0, 60);
    if (before != after) text += name + ": expected " + before + ", found " + after + "\n";
  }
  return text;
}
