// The process-wide spline stream: a failed stream until it is opened.
#include "app/spline_stream.h"

#include "app/file_stream_buffer.h"

namespace {
struct SplineStreamState {
  FileStreamBuffer file;
  std::iostream stream{nullptr};  // no buffer yet: badbit, so reads fail and writes are dropped
  ~SplineStreamState() {
    stream.flush();
    file.close();
  }
};

// Built on first use, so it exists whatever the order of static initialisers.
SplineStreamState& state() {
  static SplineStreamState shared;
  return shared;
}
}  // namespace

std::iostream& splineStream() { return state().stream; }

int splineStreamOpenError() { return state().file.openError(); }

bool openSplineStream() {
  SplineStreamState& shared = state();
  shared.stream.flush();
  shared.stream.rdbuf(nullptr);
  if (!shared.file.open(splineFilePath)) return false;
  shared.stream.rdbuf(&shared.file);  // also clears the failed state
  return true;
}
