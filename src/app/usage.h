// The command line: the help it prints on -h or --help.
#pragma once

#include <string_view>

// Whether the arguments ask for the usage: the first one is -h or --help.
bool asksForUsage(int argc, const char* const* argv);
// The first argument that starts with '-' and is neither -h nor --help, or null.
const char* unknownOption(int argc, const char* const* argv);
// The usage: the two modes, the environment variables and the keys, one screen of text.
std::string_view usageText();
