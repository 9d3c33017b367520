// The page's screen: pictures into the canvas, keys from the page, waits that yield to the browser.
#include "devices/screens/screen_time.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devices/keyboard/web/web_keys.h"
#include "devices/screens/screen_choice.h"

// The page's side of the seam: the functions of Module.quorvanePage (see web/index.html).
// Their bodies are JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(void, pageOpen, (int width, int height), { Module.quorvanePage.open(width, height); });
EM_JS(void, pageClose, (), { Module.quorvanePage.close(); });
EM_JS(void, pageShow, (const std::uint8_t* rgba, int width, int height), {
  Module.quorvanePage.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, pageSetTitle, (const char* title),
      { Module.quorvanePage.setTitle(UTF8ToString(title)); });
EM_JS(int, pagePacesRetraces, (), { return Module.quorvanePage.paced ? 1 : 0; });
// A page may run the program without showing its pictures (the frame benchmark does).
EM_JS(int, pageWantsPictures, (), { return Module.quorvanePage.pictures === false ? 0 : 1; });
// The oldest key event not yet taken: its code and key strings into the buffers and
// the modifiers as the result (1 Ctrl, 2 Alt, 4 Shift), or -1 when none is waiting.
EM_JS(int, pageTakeKey, (char* code, int codeSize, char* key, int keySize), {
  const event = Module.quorvanePage.keys.shift();
  if (event === undefined) return -1;
  stringToUTF8(event.code, code, codeSize);
  stringToUTF8(event.key, key, keySize);
  return (event.ctrl ? 1 : 0) | (event.alt ? 2 : 0) | (event.shift ? 4 : 0);
});
// Whether retrace k has begun by the animation frame now on (or by now, before the first).
EM_JS(int, pageRetraceDue, (double k), { return Module.quorvanePage.retraceDue(k) ? 1 : 0; });
// Asyncify unwinds the program's stack here and rewinds it at the next animation frame.
EM_ASYNC_JS(void, pageNextAnimationFrame, (), { await Module.quorvanePage.nextAnimationFrame(); });
// clang-format on

namespace {
class WebScreen final : public VideoScreen {
 public:
  bool open(int width, int height, std::string&) override {
    pageOpen(width, height);
    return true;
  }
  void close() override { pageClose(); }

  // Each 0x00RRGGBB pixel as the bytes R, G, B, 255: in WebAssembly's little-endian memory
  // that is the word 0xFFBBGGRR, made a word at a time so the loop vectorises (a byte at a
  // time cost about 2 ms more a picture at 2560x1600).
  void show(const Picture& picture) override {
    rgba_.resize(picture.pixels.size() * 4);
    std::uint8_t* out = rgba_.data();
    for (const std::uint32_t p : picture.pixels) {
      const std::uint32_t word =
          0xFF000000u | (p & 0xFF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      std::memcpy(out, &word, sizeof word);
      out += sizeof word;
    }
    pageShow(rgba_.data(), picture.width, picture.height);
  }

  void setTitle(const std::string& title) override { pageSetTitle(title.c_str()); }
  // The page's test aid may ask for a run as fast as it goes, without yielding.
  bool pacesRetraces() const override { return pagePacesRetraces() != 0; }
  bool wantsPictures() const override { return pageWantsPictures() != 0; }

  // Key events reach the page only while the program waits, so the ones that came
  // in meanwhile are translated whenever the console looks for a key.
  KeyQueue* keyboard() override {
    char code[32], key[32];
    for (int modifiers; (modifiers = pageTakeKey(code, sizeof code, key, sizeof key)) >= 0;) {
      keys_.push(pageKeyCodes(
          PageKey{code, key, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0}));
    }
    return &keys_;
  }

 private:
  std::vector<std::uint8_t> rgba_;
  KeyQueue keys_;
};
}  // namespace

std::unique_ptr<VideoScreen> makeScreen(ScreenChoice, const ScreenSettings&) {
  return std::make_unique<WebScreen>();
}

bool screenCountsRetraces() { return true; }

void waitForScreenTime(std::uint64_t k, std::chrono::steady_clock::time_point) {
  while (pageRetraceDue(static_cast<double>(k)) == 0) pageNextAnimationFrame();
}
