// A folder made read-only for one child process alone: a read-only mount of its own.
#pragma once

#include <filesystem>
#include <string>

// In a child: gives the process a mount namespace of its own and mounts folder over
// itself read-only, as a read-only file system would hold it. False with why when the
// system does not allow it (not root, no namespaces).
bool mountReadOnlyHere(const std::filesystem::path& folder, std::string& why);
// Whether a child may make such a mount here (found once), with why when not.
bool readOnlyMountsPossible(std::string& why);
