// The read-only mount: unshare the mount namespace, then bind the folder over itself read-only.
#include "support/read_only_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/run_program.h"

// Gives the calling process its own mount namespace, then binds the folder over itself and
// remounts that bind read-only. The steps run in this order and stop at the first failure, so step
// and errno both belong to the call that failed. The remount is separate because Linux ignores
// MS_RDONLY on the first bind. readOnlyMountsPossible tries it all in a child, leaving the tests'
// own mounts alone.
bool mountReadOnlyHere(const std::filesystem::path& folder, std::string& why) {
  const char* step = "unshare";
  bool ok = ::unshare(CLONE_NEWNS) == 0;
  // Nothing mounted here reaches the namespace of the tests.
  if (ok) step = "make the mounts private";
  ok = ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  if (ok) step = "bind";
  ok = ok && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
  if (ok) step = "remount read-only";
  ok = ok &&
       ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  if (!ok) why = std::string("cannot ") + step + ": " + std::strerror(errno);
  return ok;
}

bool readOnlyMountsPossible(std::string& why) {
  static std::string reason;
  // Runs once, on the first call; later calls return the stored answer and reason.
  static const bool possible = [] {
    const TemporaryFolder folder;
    const RunResult probe = runInChild([&] {
      std::string problem;
      if (!mountReadOnlyHere(folder.path(), problem)) {
        std::fputs(problem.c_str(), stderr);
        _exit(1);
      }
    });
    reason = probe.err;
    return probe.status == 0;
  }();
  why = reason;
  return possible;
}
