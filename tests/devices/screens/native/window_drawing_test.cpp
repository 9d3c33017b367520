// What the window shows, read back from a virtual X display: the picture laid out by its
// mode (sharp at 4:3, or whole-number pixel blocks) with black bars, drawn on the CPU into
// the window surface or by an OpenGL renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "devices/screens/native/picture_layout.h"
#include "devices/screens/native/sharp_scaler.h"
#include "display/vesa.h"
#include "machine/adapter/scan_out.h"
#include "machine/console.h"
#include "state/back_buffer.h"
#include "state/screen_size.h"
#include "support/display_fixture.h"
#include "support/run_program.h"
#include "support/virtual_display.h"

// Last: their macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// Fine detail in every colour channel, so a misplaced or blurred pixel shows.
RGB565 patternPixel(int x, int y) {
  return static_cast<RGB565>(((x * 7) ^ (y * 131) ^ ((x / 5) * 0x0841)) & 0xFFFF);
}

Picture patternPicture() {
  Picture p{320, 200, std::vector<std::uint32_t>(320 * 200)};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      p.pixels[static_cast<std::size_t>(y * 320 + x)] = expandRgb565(patternPixel(x, y));
  }
  return p;
}

// The window SDL made: the largest window on the screen.
Window programWindow(Display* display) {
  Window root = 0, parent = 0, *children = nullptr, found = 0;
  unsigned count = 0, largest = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return 0;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable &&
        a.c_class == InputOutput && static_cast<unsigned>(a.width * a.height) > largest) {
      largest = static_cast<unsigned>(a.width * a.height);
      found = children[i];
    }
  }
  XFree(children);
  return found;
}

// How the window's pixels differ from the picture scaled into its place with black around it.
struct Difference {
  int width = 0, height = 0;
  long barPixels = 0, wrongBarPixels = 0;  // not black
  long picturePixels = 0, farPixels = 0;   // a channel more than 12 off
  int largest = 0;                         // the largest channel difference in the picture
};

Difference compare(Display* display, Window window, const Picture& picture, PictureMode mode) {
  Difference d;
  XWindowAttributes a;
  if (XGetWindowAttributes(display, window, &a) == 0) return d;
  d.width = a.width;
  d.height = a.height;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (image == nullptr) return d;
  const PictureLayout layout =
      pictureLayout(mode, a.width, a.height, picture.width, picture.height);
  const int w = layout.width, h = layout.height, left = layout.x, top = layout.y;
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(w * h));
  SharpScaler(layout.scaling == Scaling::linear).scale(picture, w, h, expected.data(), w);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto got = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      if (x < left || x >= left + w || y < top || y >= top + h) {
        ++d.barPixels;
        d.wrongBarPixels += got != 0;
        continue;
      }
      const std::uint32_t want = expected[static_cast<std::size_t>((y - top) * w + x - left)];
      int most = 0;
      for (const int shift : {0, 8, 16})
        most = std::max(most,
                        std::abs(static_cast<int>((got >> shift & 255) - (want >> shift & 255))));
      ++d.picturePixels;
      d.farPixels += most > 12;
      d.largest = std::max(d.largest, most);
    }
  }
  XDestroyImage(image);
  return d;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

struct Drawing {
  const char* name;
  const char* renderer;  // SDL_RENDER_DRIVER, or null
  bool exact;            // the CPU's scaler, pixel for pixel
  PictureMode mode;
  const char* expected;  // the three steps' lines
};

void PrintTo(const Drawing& drawing, std::ostream* out) { *out << drawing.name; }

class WindowDrawingTest : public testing::TestWithParam<Drawing> {};

// The window at its start size; then a few pixels change (only what they reach is drawn
// again on the CPU); then the window is made wider than 4:3: bars appear left and right.
// (In pixel mode the picture is whole-number blocks in place of sharp 4:3.)
TEST_P(WindowDrawingTest, ShowsThePictureSharpAt43WithBlackBars) {
  const VirtualDisplay screen;
  if (!screen.available()) GTEST_SKIP() << screen.why();
  const Drawing drawing = GetParam();
  // The driver compiles its shaders and registers their unwind tables; a malloc in there,
  // unwound by the sanitizer with the system unwinder's lock held, never returns.
  if (addressSanitizer && drawing.renderer != nullptr)
    GTEST_SKIP() << "OpenGL on the CPU hangs the sanitizer";
  const RunResult run = runInChild([&] {
    setenv("DISPLAY", screen.name().c_str(), 1);
    if (drawing.renderer != nullptr) setenv("SDL_RENDER_DRIVER", drawing.renderer, 1);
    MachineSettings settings = headlessSettings();
    settings.screen = ScreenChoice::window;
    settings.picture = drawing.mode;
    freshDisplay(settings);
    setMode320x200x64k();
    for (int page = 0; page < 3; ++page) {
      auto* pixels = reinterpret_cast<RGB565*>(pageRing.pages[page]);
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = patternPixel(x, y);
      }
    }
    Picture picture = patternPicture();
    Display* display = XOpenDisplay(screen.name().c_str());
    if (display == nullptr) std::exit(30);
    for (int step = 0; step < 3; ++step) {
      const int width = step < 2 ? 0 : 1000;  // 0: as the window starts
      Window window = 0;
      Difference d;
      for (int attempt = 0; attempt < 400; ++attempt) {  // until the picture is drawn
        flipPage200();
        if (window == 0 && (window = programWindow(display)) != 0 && width != 0) {
          XResizeWindow(display, window, static_cast<unsigned>(width), 600);
          XSync(display, False);
          continue;
        }
        if (window == 0) continue;
        d = compare(display, window, picture, drawing.mode);
        const bool settled = width == 0 || d.width == width;
        if (settled && d.wrongBarPixels == 0 && d.farPixels == 0 &&
            (!drawing.exact || d.largest == 0) && d.picturePixels > 0) {
          break;
        }
      }
      // After the first step a block and the last pixel change, on every page.
      if (step == 0) {
        for (const auto& [x, y] :
             {std::pair{100, 50}, {101, 50}, {100, 51}, {101, 51}, {319, 199}}) {
          for (int page = 0; page < 3; ++page)
            reinterpret_cast<RGB565*>(pageRing.pages[page])[y * 320 + x] ^= 0xFFFF;
          picture.pixels[static_cast<std::size_t>(y * 320 + x)] =
              expandRgb565(static_cast<RGB565>(patternPixel(x, y) ^ 0xFFFF));
        }
      }
      std::printf("%dx%d bars %ld/%ld, picture %ld far of %ld, largest %d\n", d.width, d.height,
                  d.wrongBarPixels, d.barPixels, d.farPixels, d.picturePixels,
                  drawing.exact ? d.largest : 0);
    }
    XCloseDisplay(display);
    biosSetVideoMode(3);
  });
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, drawing.expected) << drawing.name;
}

// A larger page (QUORVANE_RESOLUTION) takes the window's same 4:3 place, scaled from its
// own pixels, on the CPU.
TEST(WindowDrawing, ShowsALargerPageInTheSamePlace) {
  const VirtualDisplay screen;
  if (!screen.available()) GTEST_SKIP() << screen.why();
  for (const int scale : {2, 8}) {
    const RunResult run = runInChild([&] {
      setenv("DISPLAY", screen.name().c_str(), 1);
      MachineSettings settings = headlessSettings(std::max(64, videoMemoryBlocksForScale(scale)));
      settings.screen = ScreenChoice::window;
      settings.resolutionScale = scale;
      freshDisplay(settings);
      const ScreenSize size = screenSizeOfScale(scale);
      setModeOfSize(size);
      Picture picture{size.width, size.height,
                      std::vector<std::uint32_t>(static_cast<std::size_t>(size.pixels()))};
      for (int page = 0; page < 3; ++page) {
        auto* pixels = reinterpret_cast<RGB565*>(pageRing.pages[page]);
        for (int y = 0; y < size.height; ++y) {
          for (int x = 0; x < size.width; ++x) {
            pixels[y * size.width + x] = patternPixel(x, y);
            picture.pixels[static_cast<std::size_t>(y * size.width + x)] =
                expandRgb565(patternPixel(x, y));
          }
        }
      }
      Display* display = XOpenDisplay(screen.name().c_str());
      if (display == nullptr) std::exit(30);
      Window window = 0;
      Difference d;
      for (int attempt = 0; attempt < 400; ++attempt) {  // until the picture is drawn
        flipPageOfSize(size);
        if (window == 0 && (window = programWindow(display)) == 0) continue;
        d = compare(display, window, picture, PictureMode::sharp);
        if (d.wrongBarPixels == 0 && d.farPixels == 0 && d.largest == 0 && d.picturePixels > 0)
          break;
      }
      std::printf("%dx%d bars %ld/%ld, picture %ld far of %ld, largest %d\n", d.width, d.height,
                  d.wrongBarPixels, d.barPixels, d.farPixels, d.picturePixels, d.largest);
      XCloseDisplay(display);
      biosSetVideoMode(3);
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "960x720 bars 0/0, picture 0 far of 691200, largest 0\n") << scale;
  }
}

constexpr const char* sharpSteps =
    "960x720 bars 0/0, picture 0 far of 691200, largest 0\n"
    "960x720 bars 0/0, picture 0 far of 691200, largest 0\n"
    "1000x600 bars 0/120000, picture 0 far of 480000, largest 0\n";
// 3x3 blocks at both sizes (no block within 0.05 of 1.2 fits 600 or 720 lines).
constexpr const char* pixelSteps =
    "960x720 bars 0/115200, picture 0 far of 576000, largest 0\n"
    "960x720 bars 0/115200, picture 0 far of 576000, largest 0\n"
    "1000x600 bars 0/24000, picture 0 far of 576000, largest 0\n";

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowDrawingTest,
    testing::Values(
        Drawing{"the CPU into the window surface", nullptr, true, PictureMode::sharp, sharpSteps},
        Drawing{"an OpenGL renderer", "opengl", false, PictureMode::sharp, sharpSteps},
        Drawing{"pixel blocks on the CPU", nullptr, true, PictureMode::pixel, pixelSteps},
        Drawing{"pixel blocks by OpenGL", "opengl", true, PictureMode::pixel, pixelSteps}),
    [](const testing::TestParamInfo<Drawing>& info) {
      const bool gpu = info.param.renderer != nullptr;
      return std::string(info.param.mode == PictureMode::pixel ? "Pixel" : "") +
             (gpu ? "OpenGl" : "Cpu");
    });
}  // namespace
