// The program's modules, opened from the executable's own folder.
#include "devices/native/program_module.h"

#include <dlfcn.h>

#include <mutex>

#include "base/executable_folder.h"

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
