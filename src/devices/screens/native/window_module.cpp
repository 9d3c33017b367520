// Opening the window module: its code linked in where a binary holds it, else the shared
// library beside the executable; where neither can be had, a window that never opens.
#include "devices/screens/native/window_module.h"

#include <mutex>

#include "devices/native/program_module.h"

// Weak: a binary without the module's code (the program) finds it null and opens the module.
extern "C" __attribute__((weak)) const WindowModule* quorvane_window_module();

namespace {
using Entry = const WindowModule* (*)();

// Says why at open(), so the screen's caller falls back as from any window that fails.
class UnavailableWindow final : public VideoScreen {
 public:
  explicit UnavailableWindow(std::string why) : why_(std::move(why)) {}
  bool open(int, int, std::string& why) override {
    why = why_;
    return false;
  }
  void close() override {}
  void show(const Picture&) override {}
  void setTitle(const std::string&) override {}
  bool pacesRetraces() const override { return false; }
  bool wantsPictures() const override { return false; }
  KeyQueue* keyboard() override { return nullptr; }

 private:
  std::string why_;
};

const WindowModule* windowModule(std::string& why) {
  static std::once_flag opened;
  static const WindowModule* module = nullptr;
  static std::string error;
  std::call_once(opened, [] {
    if (quorvane_window_module != nullptr) {
      module = quorvane_window_module();
      return;
    }
    void* entry = programModuleEntry("quorvane_window.so", "quorvane_window_module", error);
    // The entry is a function: POSIX makes dlsym's address one that may be called.
    if (entry != nullptr) module = reinterpret_cast<Entry>(entry)();
  });
  if (module == nullptr) why = "cannot load the window module (SDL): " + error;
  return module;
}
}  // namespace

std::unique_ptr<VideoScreen> makeWindowScreen(const ScreenSettings& settings) {
  std::string why;
  const WindowModule* module = windowModule(why);
  if (module == nullptr) return std::make_unique<UnavailableWindow>(why);
  return module->make(settings);
}
