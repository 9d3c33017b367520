// An exclusive lock on a folder, held until the process ends.
#pragma once

enum class FolderLock {
  taken,          // this process holds it now
  heldElsewhere,  // another process holds it
  unavailable,    // the folder cannot be opened or the system keeps no such locks
};

// Takes the lock on folder without waiting. It is held until the process ends, however
// it ends (the kernel lets it go with the process); a program it starts does not inherit
// it. Where a system has no locks between processes (the page) it is always taken.
FolderLock lockFolder(const char* folder);
