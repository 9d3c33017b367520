// Drawing the picture in the window: scaled by the GPU where the display has one, else
// scaled on the CPU straight into the window's own buffer, with no OpenGL in between.
#pragma once

#include <SDL.h>

#include <vector>

#include "devices/screens/native/picture_layout.h"
#include "devices/screens/native/sharp_scaler.h"
#include "devices/screens/video_screen.h"

class WindowDrawing {
 public:
  WindowDrawing() = default;
  WindowDrawing(const WindowDrawing&) = delete;
  WindowDrawing& operator=(const WindowDrawing&) = delete;
  ~WindowDrawing() { stop(); }

  // Gets ready to draw in window (not yet shown, so it may be made again for OpenGL):
  // with the renderer SDL_RENDER_DRIVER names ("software": the CPU), else with an
  // accelerated renderer when the display has a GPU and the renderer is no CPU one,
  // else on the CPU into the window surface, else (no such surface) with any renderer.
  // False, with SDL_GetError, when the window cannot be drawn in.
  bool start(SDL_Window* window);
  // Lets go of the renderer and its textures; the window stays.
  void stop();
  bool onGpu() const { return renderer_ != nullptr; }

  // The drawable area, in pixels; false while there is none.
  bool drawableSize(int& width, int& height);
  // Shows picture (black while it is empty) scaled as layout says into its rectangle of
  // the drawable area, black around it. newPicture: it changed since the last call, which
  // showed before; exposed: all of the window needs drawing again (new size, uncovered,
  // back from full screen).
  void draw(const Picture& picture, const Picture& before, const PictureLayout& layout,
            bool newPicture, bool exposed);
  // Text for the black around the picture: drawn at x, y of the drawable area, each of
  // its pixels a block of scale x scale, from the next draw on; an empty picture draws
  // none. A change draws the window whole.
  void setOverlay(const Picture& text, int x, int y, int scale);
  // A picture was not drawn: the next one is drawn whole.
  void forgetPicture() { surfaceWidth_ = surfaceHeight_ = 0; }
  // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): they are made again.
  void forgetTextures();

 private:
  void drawOnGpu(const Picture& picture, const SDL_Rect& target, Scaling scaling, bool newPicture);
  void drawOnSurface(const Picture& picture, const Picture& before, const SDL_Rect& target,
                     SharpScaler& scaler, bool newPicture, bool exposed);
  void drawOverlayOnGpu();
  void drawOverlayOnSurface(SDL_Surface* surface);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // null: the window surface
  // The GPU path: the picture as it is, and at whole multiples of it.
  SDL_Texture* source_ = nullptr;
  SDL_Texture* sharp_ = nullptr;
  int sourceWidth_ = 0, sourceHeight_ = 0, sharpWidth_ = 0, sharpHeight_ = 0;
  bool sourceFilled_ = false;
  // The surface path: sharp (and whole-number blocks, a whole multiple), and smooth.
  SharpScaler scaler_;
  SharpScaler smooth_{true};
  Scaling lastScaling_ = Scaling::sharp;
  std::vector<std::uint32_t> staging_;        // for a surface whose pixels are not 0x00RRGGBB
  int surfaceWidth_ = 0, surfaceHeight_ = 0;  // as last drawn, 0 before the first time
  // The text around the picture, and its texture on the GPU path.
  Picture overlay_;
  int overlayX_ = 0, overlayY_ = 0, overlayScale_ = 1;
  bool overlayChanged_ = false;
  SDL_Texture* overlayTexture_ = nullptr;
  bool overlayTextureFilled_ = false;
};
