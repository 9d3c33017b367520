// The path a save replaces, kept beside it as data/quorvane.spl.bak.
#pragma once

inline constexpr const char* pathBackupPath = "data/quorvane.spl.bak";
// Where the backup is written before it is renamed into place.
inline constexpr const char* pathBackupTempPath = "data/quorvane.spl.bak.new";

// Copies the file at path to pathBackupPath as replaceFile replaces a file (written to a
// fresh pathBackupTempPath, flushed, renamed over the backup before it; path's permission
// bits kept), when path is a regular file (not a link) with anything in it; kept tells whether a
// copy was made. Returns 0, or the errno of the failed step with failedPath set to the
// file it failed on (path, or the backup's files); path is never changed.
int keepPathBefore(const char* path, bool& kept, const char*& failedPath);
