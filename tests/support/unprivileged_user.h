// Running the program as an unprivileged user, from tests that run as root.
#pragma once

#include <sys/types.h>

#include <string>

constexpr uid_t unprivilegedUser = 65534;  // nobody

// In a child process: takes the unprivileged user's ids; false when it cannot.
bool becomeUnprivileged();

// The program's executable (or another built one) as the unprivileged user can run it:
// the built one where that user may reach it, else a copy in a folder of its own under
// /tmp (a checkout inside a private folder is out of its reach). Empty, with why set,
// when no child can take that user's ids or run either.
std::string executableForUnprivileged(std::string& why, const std::string& built = QUORVANE_EXE);
