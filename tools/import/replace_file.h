// Replaces a file atomically: readers see the old bytes or the new, never a part.
#pragma once

#include <string>

// Writes bytes to a temporary file beside path, flushes it to disk and renames
// it over path; on failure removes the temporary file, leaves path as it was
// and returns false with the reason.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);
