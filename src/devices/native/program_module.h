// The program's modules: shared libraries of its own beside the executable, opened when a
// part that needs heavy libraries (the window's, the videos') is first asked for.
#pragma once

#include <string>

// The address of entryName in fileName, the module in the executable's folder, opened once
// and kept for the process's life; null, with why naming what is missing, when it cannot be
// opened (the module itself, or a library it needs).
void* programModuleEntry(const char* fileName, const char* entryName, std::string& why);
