// Drawing the picture in the window: the choice between the GPU and the CPU, and both ways.
#include "devices/screens/native/window_drawing.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <SDL_syswm.h>  // last: it brings in the window system's headers and their macros

namespace {
// Whether the server behind display offers the extension named. Xlib comes from the
// library SDL has already loaded for its X11 video driver.
bool serverOffers(Display* display, const char* extension) {
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return false;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  int opcode = 0, event = 0, error = 0;
  const bool offered = query != nullptr && query(display, extension, &opcode, &event, &error) != 0;
  SDL_UnloadObject(xlib);
  return offered;
}

// Whether this process may open a GPU: a render or card node, or the other vendor's
// control device.
bool gpuDeviceOpen() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) &&
        ::access(entry.path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return ::access("/dev/nvidiactl", R_OK | W_OK) == 0;
}

// Whether the window's display can draw with a GPU, found without loading any OpenGL
// library (which, with no GPU, starts a rasterizer with a thread per core). An X server
// lends its GPU to clients through the direct-rendering extensions or the other
// vendor's own; a virtual one (Xvfb) offers none, and OpenGL on it is drawn on the CPU.
bool displayHasGpu(SDL_Window* window) {
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && *software != '\0' && std::strcmp(software, "0") != 0) return false;
  if (!gpuDeviceOpen()) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  switch (info.subsystem) {
    case SDL_SYSWM_X11: {
      Display* display = info.info.x11.display;
      return serverOffers(display, "DRI3") || serverOffers(display, "DRI2") ||
             serverOffers(display, "NV-GLX");
    }
    case SDL_SYSWM_WAYLAND:
      return true;
    default:
      return false;
  }
}

// Whether the renderer draws on the CPU after all, which would only add work.
bool drawsWithTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
  const std::string name = info.name;
  if (name != "opengl" && name != "opengles2") return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* rendererName =
      getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (rendererName == nullptr) return false;
  const std::string gpu = reinterpret_cast<const char*>(rendererName);
  for (const char* software : {"llvmpipe", "softpipe", "Software", "SwiftShader"}) {
    if (gpu.find(software) != std::string::npos) return true;
  }
  return false;
}

// The smallest rectangle holding every pixel in which now differs from before (empty
// when none does), or all of now when their sizes differ.
PixelArea changedArea(const Picture& before, const Picture& now) {
  if (before.width != now.width || before.height != now.height ||
      before.pixels.size() != now.pixels.size()) {
    return PixelArea{0, 0, now.width, now.height};
  }
  PixelArea area{now.width, now.height, 0, 0};
  const auto width = static_cast<std::size_t>(now.width);
  for (int y = 0; y < now.height; ++y) {
    const std::uint32_t* a = before.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint32_t* b = now.pixels.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(a, b, width * sizeof(std::uint32_t)) == 0) continue;
    int left = 0, right = now.width;
    while (a[left] == b[left]) ++left;  // stops: the row differs somewhere
    while (a[right - 1] == b[right - 1]) --right;
    area = PixelArea{std::min(area.left, left), std::min(area.top, y), std::max(area.right, right),
                     y + 1};
  }
  return area.empty() ? PixelArea{} : area;
}

// A texture of 32-bit pixels laid out as 0x00RRGGBB (scanOut's layout), copied without blending.
SDL_Texture* makeTexture(SDL_Renderer* renderer, int access, int width, int height,
                         SDL_ScaleMode scaling) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, width, height);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture, scaling);
  return texture;
}
}  // namespace

bool WindowDrawing::start(SDL_Window* window) {
  stop();
  window_ = window;
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = named != nullptr && *named != '\0';
  if (chosen ? SDL_strcasecmp(named, "software") != 0 : displayHasGpu(window)) {
    renderer_ = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // A renderer named is kept even on the CPU; one found is not.
    if (renderer_ != nullptr && !chosen && drawsWithTheCpu(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
    if (renderer_ != nullptr) return true;
  }
  // The window system's own buffer, scaled into here, not a texture of a GPU drawn by the CPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  surfaceWidth_ = surfaceHeight_ = 0;
  if (SDL_GetWindowSurface(window) != nullptr) return true;
  // A window system without such buffers (Wayland) is drawn in through OpenGL alone.
  renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  return renderer_ != nullptr;
}

void WindowDrawing::stop() {
  forgetTextures();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  window_ = nullptr;
}

void WindowDrawing::setOverlay(const Picture& text, int x, int y, int scale) {
  if (text.width == overlay_.width && text.height == overlay_.height &&
      text.pixels == overlay_.pixels && x == overlayX_ && y == overlayY_ &&
      scale == overlayScale_) {
    return;
  }
  overlay_ = text;
  overlayX_ = x;
  overlayY_ = y;
  overlayScale_ = std::max(scale, 1);
  overlayChanged_ = true;
  overlayTextureFilled_ = false;
}

void WindowDrawing::forgetTextures() {
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (overlayTexture_ != nullptr) SDL_DestroyTexture(overlayTexture_);
  overlayTexture_ = nullptr;
  overlayTextureFilled_ = false;
  source_ = sharp_ = nullptr;
  sourceWidth_ = sourceHeight_ = sharpWidth_ = sharpHeight_ = 0;
  sourceFilled_ = false;
}

bool WindowDrawing::drawableSize(int& width, int& height) {
  if (window_ == nullptr) return false;
  if (renderer_ != nullptr) return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  width = surface->w;
  height = surface->h;
  return true;
}

void WindowDrawing::draw(const Picture& picture, const Picture& before, const PictureLayout& layout,
                         bool newPicture, bool exposed) {
  if (window_ == nullptr) return;
  const SDL_Rect target{layout.x, layout.y, layout.width, layout.height};
  // A change of scaling changes every pixel: the picture is drawn whole.
  if (layout.scaling != lastScaling_) exposed = true;
  lastScaling_ = layout.scaling;
  // New text around the picture: the old goes with a whole drawing.
  if (overlayChanged_) exposed = true;
  overlayChanged_ = false;
  if (renderer_ != nullptr) {
    drawOnGpu(picture, target, layout.scaling, newPicture);
  } else {
    drawOnSurface(picture, before, target, layout.scaling == Scaling::linear ? smooth_ : scaler_,
                  newPicture, exposed);
  }
}

// The picture goes up as it is. Sharp: the GPU repeats each pixel into a texture of the
// largest whole multiple that fits the target, and stretches that linearly to the target,
// so only the edges between source pixels are blended, over at most one window pixel.
// Blocks: the target is a whole multiple, filled by nearest sampling. Linear: stretched
// linearly from the picture itself.
void WindowDrawing::drawOnGpu(const Picture& picture, const SDL_Rect& target, Scaling scaling,
                              bool newPicture) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (picture.pixels.empty() || target.w <= 0 || target.h <= 0) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (source_ == nullptr || sourceWidth_ != picture.width || sourceHeight_ != picture.height) {
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    source_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, picture.width, picture.height,
                          SDL_ScaleModeNearest);
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    sourceFilled_ = false;
  }
  if (source_ != nullptr) {
    SDL_SetTextureScaleMode(
        source_, scaling == Scaling::linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  const int width = std::max(1, target.w / picture.width) * picture.width;
  const int height = std::max(1, target.h / picture.height) * picture.height;
  if (scaling == Scaling::sharp &&
      (sharp_ == nullptr || sharpWidth_ != width || sharpHeight_ != height)) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = makeTexture(renderer_, SDL_TEXTUREACCESS_TARGET, width, height, SDL_ScaleModeLinear);
    sharpWidth_ = width;
    sharpHeight_ = height;
  }
  if (source_ == nullptr) {
    SDL_RenderPresent(renderer_);
    return;
  }
  if (newPicture || !sourceFilled_) {
    sourceFilled_ = SDL_UpdateTexture(source_, nullptr, picture.pixels.data(),
                                      picture.width * static_cast<int>(sizeof(std::uint32_t))) == 0;
  }
  if (scaling == Scaling::sharp && sharp_ != nullptr &&
      SDL_SetRenderTarget(renderer_, sharp_) == 0) {
    SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, sharp_, nullptr, &target);
  } else {
    // Blocks and linear straight from the picture; sharp with no target textures: nearest.
    SDL_RenderCopy(renderer_, source_, nullptr, &target);
  }
  drawOverlayOnGpu();
  SDL_RenderPresent(renderer_);
}

void WindowDrawing::drawOverlayOnGpu() {
  if (overlay_.pixels.empty()) return;
  if (overlayTexture_ == nullptr) {
    overlayTexture_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STATIC, overlay_.width,
                                  overlay_.height, SDL_ScaleModeNearest);
  } else {
    int width = 0, height = 0;
    SDL_QueryTexture(overlayTexture_, nullptr, nullptr, &width, &height);
    if (width != overlay_.width || height != overlay_.height) {
      SDL_DestroyTexture(overlayTexture_);
      overlayTexture_ = makeTexture(renderer_, SDL_TEXTUREACCESS_STATIC, overlay_.width,
                                    overlay_.height, SDL_ScaleModeNearest);
      overlayTextureFilled_ = false;
    }
  }
  if (overlayTexture_ == nullptr) return;
  if (!overlayTextureFilled_) {
    overlayTextureFilled_ =
        SDL_UpdateTexture(overlayTexture_, nullptr, overlay_.pixels.data(),
                          overlay_.width * static_cast<int>(sizeof(std::uint32_t))) == 0;
  }
  const SDL_Rect place{overlayX_, overlayY_, overlay_.width * overlayScale_,
                       overlay_.height * overlayScale_};
  SDL_RenderCopy(renderer_, overlayTexture_, nullptr, &place);
}

// Each text pixel a block of the surface, nearest; cut at the surface's edges.
void WindowDrawing::drawOverlayOnSurface(SDL_Surface* surface) {
  if (overlay_.pixels.empty()) return;
  const int scale = overlayScale_;
  for (int y = 0; y < overlay_.height; ++y) {
    for (int x = 0; x < overlay_.width; ++x) {
      const std::uint32_t pixel =
          overlay_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(overlay_.width) +
                          static_cast<std::size_t>(x)];
      if (pixel == 0) continue;
      SDL_Rect block{overlayX_ + x * scale, overlayY_ + y * scale, scale, scale};
      SDL_FillRect(surface, &block,
                   SDL_MapRGB(surface->format, static_cast<Uint8>(pixel >> 16),
                              static_cast<Uint8>(pixel >> 8), static_cast<Uint8>(pixel)));
    }
  }
}

// The picture is scaled straight into the window's buffer, and only what changed since
// the last one goes to the window system; the bars are filled when the window is drawn whole.
void WindowDrawing::drawOnSurface(const Picture& picture, const Picture& before,
                                  const SDL_Rect& target, SharpScaler& scaler, bool newPicture,
                                  bool exposed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool whole = exposed || surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  surfaceWidth_ = surface->w;
  surfaceHeight_ = surface->h;
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  PixelArea area;
  if (!picture.pixels.empty() && target.w > 0 && target.h > 0 && (newPicture || whole)) {
    area = whole ? PixelArea{0, 0, target.w, target.h}
                 : scaler.reach(picture, target.w, target.h, changedArea(before, picture));
  }
  if (!area.empty()) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
      forgetPicture();
      return;
    }
    auto* corner = static_cast<std::uint8_t*>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(target.y) * surface->pitch +
                   static_cast<std::ptrdiff_t>(target.x) * surface->format->BytesPerPixel;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0) {
      scaler.scale(picture, target.w, target.h, reinterpret_cast<std::uint32_t*>(corner),
                   surface->pitch / 4, area);
    } else {
      // Scaled whole into the staging rows, and the changed part converted from there.
      staging_.resize(static_cast<std::size_t>(target.w) * static_cast<std::size_t>(target.h));
      scaler.scale(picture, target.w, target.h, staging_.data(), target.w, area);
      const std::size_t first =
          static_cast<std::size_t>(area.top) * static_cast<std::size_t>(target.w) +
          static_cast<std::size_t>(area.left);
      SDL_ConvertPixels(area.right - area.left, area.bottom - area.top, SDL_PIXELFORMAT_RGB888,
                        staging_.data() + first, target.w * static_cast<int>(sizeof(std::uint32_t)),
                        surface->format->format,
                        corner + static_cast<std::ptrdiff_t>(area.top) * surface->pitch +
                            static_cast<std::ptrdiff_t>(area.left) * surface->format->BytesPerPixel,
                        surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (whole) {
    drawOverlayOnSurface(surface);
    SDL_UpdateWindowSurface(window_);
  } else if (!area.empty()) {
    const SDL_Rect changed{target.x + area.left, target.y + area.top, area.right - area.left,
                           area.bottom - area.top};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}
