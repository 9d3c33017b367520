// What a folder holds, to tell that a run wrote nothing it should not have.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Every entry under folder, links never followed, by its path relative to folder: a
// file as its permission bits and bytes, a link as its target, a folder as its bits,
// anything else as its kind.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot snapshotOf(const std::filesystem::path& folder);

// The entries that differ between two snapshots, one a line, for a test's message.
std::string differences(const FolderSnapshot& expected, const FolderSnapshot& actual);
