// The window screen: an SDL2 window showing the picture at 4:3, sharp-scaled, on its own
// thread, which owns every SDL call but the events pushed to wake it.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/capture/native/screenshot_file.h"
#include "platform/keyboard/native/window_keys.h"
#include "platform/screens/native/letterbox.h"
#include "platform/screens/native/window_drawing.h"
#include "platform/screens/native/window_module.h"
#include "platform/screens/native/window_presenter.h"
#include "platform/screens/video_screen.h"

namespace {
// The window's size at start where the desktop has room for it.
constexpr int startWidth = 960, startHeight = 720;

// The picture's 4:3 place in the window's drawable area.
SDL_Rect pictureRect(int width, int height) {
  const Letterbox box = letterbox(width, height);
  return SDL_Rect{box.x, box.y, box.width, box.height};
}

class WindowScreen final : public VideoScreen, private PresenterWindow {
 public:
  explicit WindowScreen(std::string injectedKeys) : injectedText_(std::move(injectedKeys)) {}
  ~WindowScreen() override { close(); }

  bool open(int width, int height, std::string& why) override {
    (void)width;  // the pictures carry their size
    (void)height;
    if (thread_.joinable()) return true;
    std::string error;
    const auto injected = parseInjectedKeys(injectedText_, error);
    if (!injected) {
      std::fprintf(stderr, "quorvane: %s\n", error.c_str());
      std::exit(1);
    }
    injected_ = *injected;
    nextInjected_ = 0;
    picturesShown_ = 0;
    started_ = Started::pending;
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return started_ != Started::pending; });
    if (started_ == Started::ok) return true;
    why = startError_;
    lock.unlock();
    thread_.join();
    return false;
  }

  void close() override {
    if (!thread_.joinable()) return;
    presenter_.quit();
    thread_.join();
  }

  void show(const Picture& picture) override {
    if (!thread_.joinable()) return;
    presenter_.post(picture);
    ++picturesShown_;
    while (nextInjected_ < injected_.size() &&
           static_cast<std::uint64_t>(injected_[nextInjected_].afterPictures) <= picturesShown_) {
      for (SDL_Event& event : injectedKeyEvents(injected_[nextInjected_].name))
        SDL_PushEvent(&event);
      ++nextInjected_;
    }
  }

  void setTitle(const std::string& title) override { presenter_.setTitle(title); }

  bool pacesRetraces() const override { return true; }
  bool wantsPictures() const override { return true; }
  KeyQueue* keyboard() override { return &keys_; }

 private:
  enum class Started { pending, ok, failed };

  // PresenterWindow: the SDL side of the presenter.
  void waitForEvent(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }

  bool handleEvents(const Picture& shown) override {
    bool exposed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) exposed = handle(event, shown) || exposed;
    return exposed;
  }

  // A notice holds the title for a while; the program's title comes back after it.
  void showTitle(const std::string& title, bool changed) override {
    if (changed) {
      title_ = title;
      titleWaiting_ = true;
    }
    if (noticeUntil_ != 0 && SDL_GetTicks64() >= noticeUntil_) {
      noticeUntil_ = 0;
      titleWaiting_ = true;
    }
    if (titleWaiting_ && noticeUntil_ == 0) {
      SDL_SetWindowTitle(window_, title_.c_str());
      titleWaiting_ = false;
    }
  }

  // The picture at 4:3 in the middle of the window, black bars beside or above and below.
  void present(const Picture& shown, const Picture& before, bool newPicture,
               bool exposed) override {
    int outputWidth = 0, outputHeight = 0;
    if (!drawing_.drawableSize(outputWidth, outputHeight) || outputWidth <= 0 ||
        outputHeight <= 0) {
      drawing_.forgetPicture();
      return;
    }
    drawing_.draw(shown, before, pictureRect(outputWidth, outputHeight), newPicture, exposed);
  }

  void wake() override {
    SDL_Event event;
    SDL_zero(event);
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

  void reportStart(Started how, std::string error = {}) {
    std::lock_guard lock(mutex_);
    started_ = how;
    startError_ = std::move(error);
    ready_.notify_all();
  }

  // The presenter thread.
  void run() {
    pthread_setname_np(pthread_self(), "window");  // told apart in top and /proc
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window system the environment names, and no other: SDL would otherwise go
    // on to try the rest (printing their complaints) and end on an invisible window.
    const bool chosenByUser = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosenByUser) {
      const char* wayland = std::getenv("WAYLAND_DISPLAY");
      const char* x11 = std::getenv("DISPLAY");
      const bool onlyWayland =
          wayland != nullptr && *wayland != '\0' && (x11 == nullptr || *x11 == '\0');
      SDL_SetHint(SDL_HINT_VIDEODRIVER, onlyWayland ? "wayland" : "x11");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      reportStart(Started::failed, std::string("SDL: ") + SDL_GetError());
      SDL_Quit();
      return;
    }
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!chosenByUser && (driver == "offscreen" || driver == "dummy")) {
      reportStart(Started::failed, "SDL: no display, only its " + driver + " video driver");
      SDL_Quit();
      return;
    }
    if (!createWindow()) {
      reportStart(Started::failed, std::string("SDL: ") + SDL_GetError());
      destroyWindow();
      return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    presenter_.start(*this);
    reportStart(Started::ok);
    presenter_.run();
    destroyWindow();
  }

  // F12: the page on screen into the current folder; a failure is said on standard
  // error and in the title for a few seconds.
  void takeScreenshot(const Picture& shown) {
    std::string name, why;
    if (writeScreenshot(shown, nextScreenshot_, name, why)) return;
    const std::string notice = "cannot write screenshot " + name + ": " + why;
    std::fprintf(stderr, "quorvane: %s\n", notice.c_str());
    SDL_SetWindowTitle(window_, ("quorvane - " + notice).c_str());
    noticeUntil_ = SDL_GetTicks64() + 4000;
  }

  bool createWindow() {
    int width = startWidth, height = startHeight;
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) == 0 && (desktop.w < width || desktop.h < height)) {
      const int k = std::max(1, std::min(desktop.w / 320, desktop.h / 240));
      width = 320 * k;
      height = 240 * k;
    }
    const std::string title = presenter_.title();
    // Hidden until it is drawn in: a renderer on OpenGL makes the window again.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    if (!drawing_.start(window_)) return false;
    SDL_ShowWindow(window_);
    return true;
  }

  void destroyWindow() {
    drawing_.stop();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // Returns whether the window needs drawing again.
  bool handle(const SDL_Event& event, const Picture& shown) {
    switch (event.type) {
      case SDL_QUIT:
        keys_.push("\x1b");  // closing the window acts as Escape
        return false;
      case SDL_WINDOWEVENT:
      case SDL_RENDER_TARGETS_RESET:
        return true;
      case SDL_RENDER_DEVICE_RESET:
        drawing_.forgetTextures();
        return true;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (key.scancode == SDL_SCANCODE_F12) {
          if (!shown.pixels.empty()) takeScreenshot(shown);
          return false;
        }
        if (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          swallowText_ = true;
          return true;
        }
        const WindowKeyCodes codes = keyDownCodes(key.scancode, key.mod);
        keys_.push(codes.codes);
        swallowText_ = codes.swallowsText;
        return false;
      }
      case SDL_TEXTINPUT:
        if (!swallowText_) keys_.push(textInputCodes(event.text.text));
        swallowText_ = false;
        return false;
      default:
        return false;
    }
  }

  std::string injectedText_;
  std::vector<InjectedKey> injected_;
  std::size_t nextInjected_ = 0;
  std::uint64_t picturesShown_ = 0;  // the program's thread only

  std::mutex mutex_;  // the start's handshake
  std::condition_variable ready_;
  Started started_ = Started::pending;
  std::string startError_;
  std::thread thread_;
  KeyQueue keys_;
  WindowPresenter presenter_;

  // The presenter thread only.
  Uint32 wakeEvent_ = 0;
  SDL_Window* window_ = nullptr;
  WindowDrawing drawing_;
  std::string title_;  // the program's, shown when no notice holds the title
  bool titleWaiting_ = false;
  bool swallowText_ = false;
  int nextScreenshot_ = 0;
  Uint64 noticeUntil_ = 0;  // SDL ticks at which a notice in the title ends; 0: none
};
}  // namespace

std::unique_ptr<VideoScreen> makeSdlWindowScreen(const std::string& injectedKeys) {
  return std::make_unique<WindowScreen>(injectedKeys);
}
