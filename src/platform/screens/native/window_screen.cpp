// The window screen: an SDL2 window showing the picture at 4:3, sharp-scaled, on its own
// thread, which owns every SDL call but the events pushed to wake it.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/capture/native/png_file.h"
#include "platform/keyboard/native/window_keys.h"
#include "platform/screens/native/letterbox.h"
#include "platform/screens/native/sharp_scaler.h"
#include "platform/screens/video_screen.h"

namespace {
// The window's size at start where the desktop has room for it.
constexpr int startWidth = 960, startHeight = 720;

// Whether the renderer's GPU is a software rasterizer, which would only add work.
bool drawsWithTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2") return name == "software";
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* renderer_name =
      getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (renderer_name == nullptr) return false;
  const std::string gpu = reinterpret_cast<const char*>(renderer_name);
  for (const char* software : {"llvmpipe", "softpipe", "Software", "SwiftShader"}) {
    if (gpu.find(software) != std::string::npos) return true;
  }
  return false;
}

// Writes the picture as quorvane-NNNN.png in the current folder, never over an existing file.
void writeScreenshot(const Picture& picture, int& next) {
  for (int attempt = 0; attempt < 100000; ++attempt, ++next) {
    char name[32];
    std::snprintf(name, sizeof name, "quorvane-%04d.png", next);
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    ++next;
    if (std::FILE* file = fdopen(fd, "wb")) {
      std::string why;
      writePng(file, picture, PngOptions{6, true}, why);
      std::fclose(file);
    } else {
      ::close(fd);
    }
    return;
  }
}

class WindowScreen final : public VideoScreen {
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
    quit_ = false;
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
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      wake();
    }
    thread_.join();
  }

  void show(const Picture& picture) override {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      mailbox_.width = picture.width;
      mailbox_.height = picture.height;
      mailbox_.pixels.assign(picture.pixels.begin(), picture.pixels.end());
      newPicture_ = true;
      wake();
    }
    ++picturesShown_;
    while (nextInjected_ < injected_.size() &&
           static_cast<std::uint64_t>(injected_[nextInjected_].afterPictures) <= picturesShown_) {
      for (SDL_Event& event : injectedKeyEvents(injected_[nextInjected_].name))
        SDL_PushEvent(&event);
      ++nextInjected_;
    }
  }

  void setTitle(const std::string& title) override {
    std::lock_guard lock(mutex_);
    title_ = title;
    titleChanged_ = true;
    if (thread_.joinable()) wake();
  }

  bool pacesRetraces() const override { return true; }
  bool wantsPictures() const override { return true; }
  KeyQueue* keyboard() override { return &keys_; }

 private:
  enum class Started { pending, ok, failed };

  // Called with mutex_ held, once the thread has started SDL.
  void wake() {
    if (started_ != Started::ok) return;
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
    reportStart(Started::ok);
    bool redraw = true;
    for (;;) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 100) != 0) {
        redraw = handle(event) || redraw;
        while (SDL_PollEvent(&event) != 0) redraw = handle(event) || redraw;
      }
      {
        std::lock_guard lock(mutex_);
        if (quit_) break;
        if (newPicture_) {
          std::swap(mailbox_, shown_);
          newPicture_ = false;
          redraw = true;
        }
        if (titleChanged_) {
          SDL_SetWindowTitle(window_, title_.c_str());
          titleChanged_ = false;
        }
      }
      if (redraw) present();
      redraw = false;
    }
    destroyWindow();
  }

  bool createWindow() {
    int width = startWidth, height = startHeight;
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) == 0 && (desktop.w < width || desktop.h < height)) {
      const int k = std::max(1, std::min(desktop.w / 320, desktop.h / 240));
      width = 320 * k;
      height = 240 * k;
    }
    std::string title;
    {
      std::lock_guard lock(mutex_);
      title = title_;
      titleChanged_ = false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ != nullptr && drawsWithTheCpu(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (renderer_ == nullptr) {
      // Straight to the window system's own buffer: no emulated GPU in between.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer_ != nullptr;
  }

  void destroyWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  // Returns whether the window needs drawing again.
  bool handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        keys_.push("\x1b");  // closing the window acts as Escape
        return false;
      case SDL_WINDOWEVENT:
        return true;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (key.scancode == SDL_SCANCODE_F12) {
          if (!shown_.pixels.empty()) writeScreenshot(shown_, nextScreenshot_);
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

  // The picture goes into a streaming texture the size of the 4:3 rectangle, scaled
  // sharp here, so the renderer only copies it and the bars are filled black.
  void present() {
    int outputWidth = 0, outputHeight = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0 ||
        outputWidth <= 0 || outputHeight <= 0) {
      return;
    }
    const Letterbox box = letterbox(outputWidth, outputHeight);
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (shown_.pixels.empty() || target.w <= 0 || target.h <= 0) {
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
      return;
    }
    if (texture_ == nullptr || textureWidth_ != target.w || textureHeight_ != target.h) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      // 32-bit pixels laid out as 0x00RRGGBB, the layout scanOut gives, without alpha.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   target.w, target.h);
      if (texture_ == nullptr) return;
      SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
      textureWidth_ = target.w;
      textureHeight_ = target.h;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    scaler_.scale(shown_, target.w, target.h, static_cast<std::uint32_t*>(pixels), pitch / 4);
    SDL_UnlockTexture(texture_);
    // The bars beside or above and below the picture.
    const SDL_Rect bars[2] = {
        target.x > 0 ? SDL_Rect{0, 0, target.x, outputHeight}
                     : SDL_Rect{0, 0, outputWidth, target.y},
        target.x > 0
            ? SDL_Rect{target.x + target.w, 0, outputWidth - target.x - target.w, outputHeight}
            : SDL_Rect{0, target.y + target.h, outputWidth, outputHeight - target.y - target.h}};
    SDL_RenderFillRects(renderer_, bars, 2);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  }

  std::string injectedText_;
  std::vector<InjectedKey> injected_;
  std::size_t nextInjected_ = 0;
  std::uint64_t picturesShown_ = 0;  // the program's thread only

  std::mutex mutex_;
  std::condition_variable ready_;
  Started started_ = Started::pending;
  std::string startError_;
  Uint32 wakeEvent_ = 0;
  bool quit_ = false;
  Picture mailbox_;
  bool newPicture_ = false;
  std::string title_ = "quorvane";
  bool titleChanged_ = false;
  std::thread thread_;
  KeyQueue keys_;

  // The presenter thread only.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  SharpScaler scaler_;
  Picture shown_;
  bool swallowText_ = false;
  int nextScreenshot_ = 0;
};
}  // namespace

std::unique_ptr<VideoScreen> makeWindowScreen(const std::string& injectedKeys) {
  return std::make_unique<WindowScreen>(injectedKeys);
}
