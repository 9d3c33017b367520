// The window screen: an SDL2 window showing the picture as its picture mode lays it out,
// on its own thread, which owns every SDL call but the events pushed to wake it.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "devices/capture/native/screenshot_file.h"
#include "devices/keyboard/native/window_keys.h"
#include "devices/screens/native/display_loss.h"
#include "devices/screens/native/picture_layout.h"
#include "devices/screens/native/terminal_text.h"
#include "devices/screens/native/text_picture.h"
#include "devices/screens/native/window_drawing.h"
#include "devices/screens/native/window_module.h"
#include "devices/screens/native/window_presenter.h"
#include "devices/screens/video_screen.h"

namespace {
// The window's size at start where the desktop has room for it.
constexpr int startWidth = 960, startHeight = 720;
// How long a notice stays in the title (while paused, as long as the pause).
constexpr Uint64 noticeMilliseconds = 4000;
// The text under the picture in record mode.
constexpr std::uint32_t textColour = 0xC8C8C8;

class WindowScreen;
// The window whose display is watched (one a process).
std::atomic<WindowScreen*> watchedWindow{nullptr};

// A write to a window-system connection whose other end has gone raises SIGPIPE in the
// thread that wrote, which would end the process before Xlib tells the loss to its I/O
// error handler (display_loss). The window's thread keeps SIGPIPE blocked for its whole
// life; the program's thread, whose own SIGPIPE (a closed standard output) must keep
// ending it, blocks it only while it wakes the window, and drops one that waking raised.
void blockBrokenPipes() {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

int pushEvent(SDL_Event* event) {
  sigset_t pipe, before, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &before);
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  const int pushed = SDL_PushEvent(event);
  if (sigismember(&before, SIGPIPE) == 0 && !pendingBefore) {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return pushed;
}

class WindowScreen final : public VideoScreen, private PresenterWindow {
 public:
  explicit WindowScreen(const ScreenSettings& settings)
      : injectedText_(settings.injectedKeys),
        mode_(settings.picture),
        still_(settings.still),
        requestStop_(settings.requestStop),
        endRunNow_(settings.endRunNow) {}
  ~WindowScreen() override {
    close();
    WindowScreen* self = this;
    watchedWindow.compare_exchange_strong(self, nullptr);
  }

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
    {
      std::lock_guard lock(pauseMutex_);
      paused_ = held_ = false;
      steps_ = 0;
    }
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
    if (displayLost()) {
      thread_.detach();  // it waits, away from Xlib, for the process to end
      return;
    }
    if (thread_.get_id() == std::this_thread::get_id()) {
      // The process is ending on the window's own thread (Xlib's default handler for an
      // error the window system reports while SDL shuts down calls exit there): the
      // thread cannot wait for itself, and it is ending with the process anyway.
      thread_.detach();
      return;
    }
    // The last wake comes from the presenter's own wait timing out: an event pushed now
    // would reach the window system for a window the presenter is about to destroy.
    closing_ = true;
    presenter_.quit();
    thread_.join();
    closing_ = false;
  }

  void show(const Picture& picture) override {
    if (!thread_.joinable() || displayLost()) return;
    presenter_.post(picture);
    ++picturesShown_;
    injectKeysDue();
    holdWhilePaused();
  }

  void setTitle(const std::string& title) override {
    programTitle_ = title;
    presenter_.setTitle(title);
  }

  void setFirstFrame(std::uint64_t frame) override { firstFrame_ = frame; }

  // The key help toggle is a key record mode passes over, so the program sees no change.
  void characterRead(char c) override {
    if (c == keyHelpToggle) keyHelpShown_ = !keyHelpShown_.load();
  }

  bool pacesRetraces() const override { return true; }
  bool wantsPictures() const override { return true; }
  KeyQueue* keyboard() override { return &keys_; }
  bool fileDropped() const override {
    std::lock_guard lock(droppedMutex_);
    return !dropped_.empty();
  }
  std::string takeDroppedFile() override {
    std::lock_guard lock(droppedMutex_);
    return std::exchange(dropped_, {});
  }

 private:
  enum class Started { pending, ok, failed };

  // When the X connection is gone (on the window's thread, or the program's while it
  // wakes the window): the run ends as by a hangup, and the program's thread no longer
  // waits for the window's. Found on the program's thread, the run ends there at once.
  static void onDisplayLost(bool programThread) {
    WindowScreen* window = watchedWindow.load();
    if (window == nullptr) return;
    {
      std::lock_guard lock(window->pauseMutex_);
      window->lost_ = true;
      window->goOn_.notify_all();
      window->injectedHandled_.notify_all();
    }
    if (window->requestStop_ != nullptr) window->requestStop_(SIGHUP);
    {
      // Both threads may find it; the line is said once, before either goes on.
      static std::mutex sayOnce;
      static bool said = false;
      std::lock_guard lock(sayOnce);
      if (!said) {
        said = true;
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "quorvane: the window's display %s went away; the run ends\n",
                     display != nullptr ? display : "");
      }
    }
    if (programThread && window->endRunNow_ != nullptr) window->endRunNow_(SIGHUP);
  }

  bool displayLost() {
    std::lock_guard lock(pauseMutex_);
    return lost_;
  }

  // The keys injected after this many pictures go to the window, and the program goes on
  // once the window has handled them: they act at that picture, however busy the machine.
  void injectKeysDue() {
    bool pushed = false;
    while (nextInjected_ < injected_.size() &&
           static_cast<std::uint64_t>(injected_[nextInjected_].afterPictures) <= picturesShown_) {
      for (SDL_Event& event : injectedKeyEvents(injected_[nextInjected_].name))
        pushed = pushEvent(&event) == 1 || pushed;
      ++nextInjected_;
    }
    if (!pushed) return;
    SDL_Event marker;
    SDL_zero(marker);
    marker.type = wakeEvent_;
    std::unique_lock lock(pauseMutex_);
    marker.user.code = static_cast<Sint32>(++injectedSent_);
    if (pushEvent(&marker) != 1) return;
    lock.unlock();
    presenter_.setTitle(programTitle_);  // a round of the presenter's, which reads them
    lock.lock();
    injectedHandled_.wait(lock, [this] { return injectedDone_ >= injectedSent_ || lost_; });
  }

  // Pause holds the program at the flip that showed this picture until Pause comes
  // again, Escape or the close button; each Right lets one more frame through.
  void holdWhilePaused() {
    std::unique_lock lock(pauseMutex_);
    if (!paused_) return;
    if (steps_ > 0) {
      --steps_;
      return;
    }
    heldAt_ = firstFrame_ + picturesShown_ - 1;
    held_ = true;
    lock.unlock();
    presenter_.setTitle(programTitle_);  // the title says so
    lock.lock();
    goOn_.wait(lock, [this] { return !paused_ || steps_ > 0 || lost_; });
    if (paused_) --steps_;
    held_ = false;
    lock.unlock();
    presenter_.setTitle(programTitle_);
  }

  // Pause and Right while paused are the window's own keys: the program never reads them.
  bool pauseKey(const SDL_Keysym& key) {
    std::lock_guard lock(pauseMutex_);
    if (key.scancode == SDL_SCANCODE_PAUSE) {
      paused_ = !paused_;
      steps_ = 0;
      goOn_.notify_all();
      return true;
    }
    if (paused_ && key.scancode == SDL_SCANCODE_RIGHT) {
      ++steps_;
      goOn_.notify_all();
      return true;
    }
    return false;
  }

  // Escape and the close button end a pause, so that the program reads them at once.
  void endPause() {
    std::lock_guard lock(pauseMutex_);
    paused_ = false;
    steps_ = 0;
    goOn_.notify_all();
  }

  // PresenterWindow: the SDL side of the presenter.
  void waitForEvent(int milliseconds) override { SDL_WaitEventTimeout(nullptr, milliseconds); }

  bool handleEvents(const Picture& shown) override {
    bool exposed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) exposed = handle(event, shown) || exposed;
    return exposed;
  }

  // The program's title, then whether the program is held and at which frame, then a
  // notice for a while; the title without the notice comes back after it.
  void showTitle(const std::string& title, bool changed) override {
    if (changed) {
      title_ = title;
      titleWaiting_ = true;
    }
    bool held = false, paused = false;
    std::uint64_t heldAt = 0;
    {
      std::lock_guard lock(pauseMutex_);
      held = held_;
      paused = paused_;
      heldAt = heldAt_;
    }
    if (!notice_.empty() && !paused && SDL_GetTicks64() >= noticeUntil_) {
      notice_.clear();
      titleWaiting_ = true;
    }
    if (!titleWaiting_) return;
    std::string shown = title_;
    if (held) {
      shown +=
          " - paused at frame " + std::to_string(heldAt) + " (Right: next frame, Pause: go on)";
    }
    if (!notice_.empty()) shown += " - " + notice_;
    SDL_SetWindowTitle(window_, shown.c_str());
    titleWaiting_ = false;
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
    // In record mode the status and the keys under the picture, as the terminal shows them.
    const TextBand band = textBand(title_, keyHelpShown_.load(), outputWidth, outputHeight);
    drawing_.setOverlay(textPicture(band.lines, textColour), band.x, band.y, band.scale);
    const PictureLayout layout =
        pictureLayout(mode_, outputWidth, band.pictureHeight, shown.width, shown.height);
    drawing_.draw(shown, before, layout, newPicture, exposed);
  }

  void wake() override {
    if (closing_) return;
    SDL_Event event;
    SDL_zero(event);
    event.type = wakeEvent_;
    pushEvent(&event);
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
    blockBrokenPipes();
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
    if (driver == "x11") {
      watchedWindow = this;
      watchDisplayConnection(onDisplayLost);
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

  // F12: the page on screen into the current folder. The title says for a few seconds
  // which file it wrote; a failure is said there and on standard error.
  void takeScreenshot(const Picture& shown) {
    std::string name, why;
    if (writeScreenshot(shown, still_, nextScreenshot_, name, why)) {
      notice_ = "screenshot " + name + " written";
    } else {
      notice_ = "cannot write screenshot " + name + ": " + why;
      std::fprintf(stderr, "quorvane: %s\n", notice_.c_str());
    }
    noticeUntil_ = SDL_GetTicks64() + noticeMilliseconds;
    titleWaiting_ = true;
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
        endPause();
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
        if (pauseKey(key)) return false;
        if (key.scancode == SDL_SCANCODE_ESCAPE) endPause();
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
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          {
            std::lock_guard lock(droppedMutex_);
            dropped_ = event.drop.file;
          }
          SDL_free(event.drop.file);
        }
        return false;
      case SDL_TEXTINPUT:
        if (!swallowText_) keys_.push(textInputCodes(event.text.text));
        swallowText_ = false;
        return false;
      default:
        if (event.type == wakeEvent_ && event.user.code > 0) {
          std::lock_guard lock(pauseMutex_);
          injectedDone_ = static_cast<std::uint64_t>(event.user.code);
          injectedHandled_.notify_all();
        }
        return false;
    }
  }

  std::string injectedText_;
  PictureMode mode_;
  StillSize still_;
  std::vector<InjectedKey> injected_;
  std::size_t nextInjected_ = 0;
  std::uint64_t picturesShown_ = 0;  // the program's thread only
  std::uint64_t firstFrame_ = 0;     // the path's number of the first picture
  std::string programTitle_ = "quorvane";
  std::atomic<bool> keyHelpShown_{true};  // record mode's keys under the picture
  std::atomic<bool> closing_{false};      // close() has begun: no more wakes through SDL

  std::mutex mutex_;  // the start's handshake
  std::condition_variable ready_;
  Started started_ = Started::pending;
  std::string startError_;
  std::thread thread_;
  KeyQueue keys_;
  mutable std::mutex droppedMutex_;
  std::string dropped_;  // the file last dropped, until the program takes it
  WindowPresenter presenter_;

  // Pause and the injected keys, between the program's thread and the presenter's.
  std::mutex pauseMutex_;
  bool paused_ = false;  // Pause holds the program at its next flip
  int steps_ = 0;        // frames Right lets through while paused
  bool held_ = false;    // the program waits at its flip, showing frame heldAt_
  std::uint64_t heldAt_ = 0;
  std::condition_variable goOn_;
  std::uint64_t injectedSent_ = 0;  // groups of injected keys pushed, and handled
  std::uint64_t injectedDone_ = 0;
  std::condition_variable injectedHandled_;
  bool lost_ = false;                // the display went away; the window's thread waits for the end
  void (*requestStop_)(int signal);  // the program's stop, as the settings gave it
  void (*endRunNow_)(int signal);

  // The presenter thread only.
  Uint32 wakeEvent_ = 0;
  SDL_Window* window_ = nullptr;
  WindowDrawing drawing_;
  std::string title_;  // the program's, shown when no notice holds the title
  bool titleWaiting_ = false;
  bool swallowText_ = false;
  int nextScreenshot_ = 0;
  std::string notice_;  // said after the title until noticeUntil_ (SDL ticks)
  Uint64 noticeUntil_ = 0;
};
}  // namespace

std::unique_ptr<VideoScreen> makeSdlWindowScreen(const ScreenSettings& settings) {
  return std::make_unique<WindowScreen>(settings);
}
