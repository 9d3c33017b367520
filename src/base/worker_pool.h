// The helper threads a task is split over: its parts run at once, one on each thread.
#pragma once

// The most parts one call runs (the caller's and seven workers').
constexpr int maxWorkerParts = 8;

// Runs part(context, k) for k = 0 .. parts - 1 and returns once every one has finished:
// part 0 on the calling thread, part k on worker k, so the same part of every call runs on
// the same thread. The workers are made at the first call that needs them and kept, each
// asleep on an event of its own between calls, until the process ends. parts is clamped to
// 1 .. maxWorkerParts. Where no worker can run (the page, a call from inside a part, a
// thread the system refuses) the parts run one after another on the calling thread, in
// order. A part must not throw.
void runInParts(int parts, void (*part)(const void* context, int k), const void* context);

// The same for any callable taking the part's number.
template <typename Part>
void runInParts(int parts, const Part& part) {
  runInParts(
      parts, [](const void* context, int k) { (*static_cast<const Part*>(context))(k); }, &part);
}
