// The folder the running executable lies in, where its modules and its importer are.
#pragma once

#include <string>

// The folder of the running executable, with its final slash; empty when it cannot be told.
std::string executableFolder();
