// The program's modules, opened from the executable's own folder.
#include "devices/native/program_module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <mutex>

namespace {
// The folder of the running executable, with its final slash; empty when unknown.
std::string executableFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string exe(path, static_cast<std::size_t>(length));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}
}  // namespace

void* programModuleEntry(const char* fileName, const char* entryName, std::string& why) {
  // dlerror's text is the process's, so one module is opened at a time.
  static std::mutex opening;
  std::lock_guard lock(opening);
  const std::string folder = executableFolder();
  if (folder.empty()) {
    why = std::string("cannot find the folder of the executable, where ") + fileName + " is";
    return nullptr;
  }
  const std::string path = folder + fileName;
  dlerror();
  // Never closed: its threads and the libraries it brings live as long as the process.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = dlerror();
    why = error != nullptr ? error : "cannot open " + path;
    return nullptr;
  }
  void* entry = dlsym(module, entryName);
  if (entry == nullptr) {
    why = path + " has no " + entryName;
    return nullptr;
  }
  return entry;
}
