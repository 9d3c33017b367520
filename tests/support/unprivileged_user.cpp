// Running the program as an unprivileged user, from tests that run as root.
#include "support/unprivileged_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

namespace {
namespace fs = std::filesystem;

// In a child as the unprivileged user: 0 when it may run path, 2 when it may not,
// 1 when it cannot take the user's ids.
int unprivilegedAccess(const std::string& path) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!becomeUnprivileged()) _exit(1);
    _exit(access(path.c_str(), X_OK) == 0 ? 0 : 2);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// A copy of an executable, and of the modules it opens from its folder, in a folder every
// user may enter, removed at exit.
struct ReachableCopy {
  fs::path folder;
  fs::path executable;
  explicit ReachableCopy(const fs::path& built) {
    char name[] = "/tmp/quorvane-exe-XXXXXX";
    if (mkdtemp(name) == nullptr) return;
    folder = name;
    if (chmod(name, 0755) != 0) return;
    const bool program = built == fs::path(QUORVANE_EXE);
    std::vector<fs::path> files = {built.filename()};
    if (program) files = {"quorvane_window.so", "quorvane_video.so", "quorvane"};
    for (const fs::path& file : files) {
      std::error_code error;
      fs::copy_file(built.parent_path() / file, folder / file, error);
      if (error || chmod((folder / file).c_str(), 0755) != 0) return;
    }
    executable = folder / built.filename();
  }
  ~ReachableCopy() {
    std::error_code error;
    if (!folder.empty()) fs::remove_all(folder, error);
  }
};
}  // namespace

bool becomeUnprivileged() {
  return setgroups(0, nullptr) == 0 && setgid(unprivilegedUser) == 0 &&
         setuid(unprivilegedUser) == 0;
}

std::string executableForUnprivileged(std::string& why, const std::string& built) {
  switch (unprivilegedAccess(built)) {
    case 0:
      return built;
    case 1:
      why = "a child cannot take uid " + std::to_string(unprivilegedUser);
      return "";
    default:
      break;
  }
  static std::map<std::string, std::unique_ptr<ReachableCopy>> copies;
  auto& copy = copies[built];
  if (!copy) copy = std::make_unique<ReachableCopy>(built);
  if (!copy->executable.empty() && unprivilegedAccess(copy->executable.string()) == 0) {
    return copy->executable.string();
  }
  why = "uid " + std::to_string(unprivilegedUser) + " can run neither " + built +
        " nor a copy of it under /tmp";
  return "";
}
