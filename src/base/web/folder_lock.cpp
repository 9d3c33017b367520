// The page's folder lock: one program per page, nothing to share a folder with.
#include "base/folder_lock.h"

FolderLock lockFolder(const char*) { return FolderLock::taken; }
