// Opening the video module: its code linked in where a binary holds it, else the shared
// library beside the executable.
#include "devices/capture/native/video_module.h"

#include <mutex>

#include "devices/native/program_module.h"

// Weak: a binary without the module's code (the program) finds it null and opens the module.
extern "C" __attribute__((weak)) const VideoModule* quorvane_video_module();

namespace {
using Entry = const VideoModule* (*)();
}  // namespace

const VideoModule* openVideoModule(std::string& why) {
  static std::once_flag opened;
  static const VideoModule* module = nullptr;
  static std::string error;
  std::call_once(opened, [] {
    if (quorvane_video_module != nullptr) {
      module = quorvane_video_module();
      return;
    }
    void* entry = programModuleEntry("quorvane_video.so", "quorvane_video_module", error);
    // The entry is a function: POSIX makes dlsym's address one that may be called.
    if (entry != nullptr) module = reinterpret_cast<Entry>(entry)();
  });
  if (module == nullptr) why = "cannot load the video module (FFmpeg's libraries): " + error;
  return module;
}
