// The screen that shows nothing: retraces do not wait, so a run goes as fast as it can.
#include "devices/screens/video_screen.h"

namespace {
class NullScreen final : public VideoScreen {
 public:
  bool open(int, int, std::string&) override { return true; }
  void close() override {}
  void show(const Picture&) override {}
  void setTitle(const std::string&) override {}
  bool pacesRetraces() const override { return false; }
  bool wantsPictures() const override { return false; }
  KeyQueue* keyboard() override { return nullptr; }
};
}  // namespace

std::unique_ptr<VideoScreen> makeNullScreen() { return std::make_unique<NullScreen>(); }
