// The worker threads behind runInParts, each woken per call through an atomic of its own.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "base/worker_pool.h"

namespace {
using PartFunction = void (*)(const void* context, int k);

// Set on every worker and on a caller while it runs its part: a call from there runs inline.
thread_local bool insidePart = false;

// Runs the parts one after another on the calling thread.
void runInline(int parts, PartFunction part, const void* context) {
  for (int k = 0; k < parts; ++k) part(context, k);
}

// How long a thread watches its event before it goes to sleep on it. The parts
// of one frame follow each other within about this much, and waking a sleeping thread
// costs several microseconds a worker (more on a virtual machine), so the calls of a
// frame find their workers awake; between frames they sleep.
constexpr std::chrono::microseconds watchTime{250};

// A thread's event: a count of signals (for a worker, of the calls that gave it a part or
// asked it to stop; for the caller, of the calls finished) and whether the thread sleeps on
// it, on a cache line of its own so that waking one thread disturbs no other.
struct alignas(64) WakeEvent {
  std::atomic<std::uint32_t> calls{0};
  std::atomic<bool> asleep{false};

  // Moves the count on and wakes the worker if it sleeps. Either this sees asleep set or
  // the worker, which sets it before it looks at the count again, sees the count moved
  // (both sequentially consistent), so no call is missed.
  void signal() {
    calls.fetch_add(1, std::memory_order_seq_cst);
    if (asleep.load(std::memory_order_seq_cst)) calls.notify_one();
  }

  // Returns the count once it differs from seen: watched for watchTime, then slept on.
  std::uint32_t await(std::uint32_t seen) {
    const auto until = std::chrono::steady_clock::now() + watchTime;
    for (;;) {
      for (int i = 0; i < 64; ++i) {
        const std::uint32_t now = calls.load(std::memory_order_acquire);
        if (now != seen) return now;
        pause();
      }
      if (std::chrono::steady_clock::now() >= until) break;
      // A thread of this call that the system put aside (more threads than cores) may
      // be waiting for this core: let it have it.
      std::this_thread::yield();
    }
    asleep.store(true, std::memory_order_seq_cst);
    calls.wait(seen, std::memory_order_seq_cst);
    asleep.store(false, std::memory_order_relaxed);
    return calls.load(std::memory_order_acquire);
  }

 private:
  // A hint to the core that this is a wait loop (it yields to the other hardware thread).
  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
};

// Set in a child process made by fork after the pool had workers: they are not in it.
std::atomic<bool> workersLeftBehind{false};

class WorkerPool {
 public:
  WorkerPool() {
    workers_.reserve(maxWorkerParts);  // so that adding a worker allocates nothing
    pthread_atfork(nullptr, nullptr, [] { workersLeftBehind.store(true); });
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // At exit: every worker told to stop and joined. A worker inside a part finishes it first;
  // none waits on anything but its event, so the joins end.
  ~WorkerPool() {
    // Joining a thread of the parent would wait forever: a forked child leaves them be.
    if (workersLeftBehind.load()) return;
    stopping_.store(true, std::memory_order_release);
    for (std::size_t k = 1; k <= workers_.size(); ++k) events_[k].signal();
    for (const pthread_t worker : workers_) {
      // A part never ends the process, but should one, its own thread cannot be joined.
      if (pthread_equal(worker, pthread_self()) != 0) {
        pthread_detach(worker);
      } else {
        pthread_join(worker, nullptr);
      }
    }
  }

  void run(int parts, PartFunction part, const void* context) {
    // (A fork may have copied the lock held by a parent's thread: a child never takes it.)
    if (workersLeftBehind.load(std::memory_order_relaxed)) return runInline(parts, part, context);
    const std::lock_guard lock(callers_);
    if (!haveWorkers(parts - 1)) return runInline(parts, part, context);
    // Read by worker k only after its event moves, written again only once all are done.
    part_ = part;
    context_ = context;
    unfinished_.store(parts - 1, std::memory_order_relaxed);
    const std::uint32_t calls = finished_.calls.load(std::memory_order_relaxed);
    for (int k = 1; k < parts; ++k) events_[static_cast<std::size_t>(k)].signal();
    insidePart = true;
    part(context, 0);
    insidePart = false;
    finished_.await(calls);
  }

 private:
  // Workers 1 .. count exist; false when the system would not make one.
  bool haveWorkers(int count) {
    if (static_cast<int>(workers_.size()) >= count) return true;
    // A worker takes no signal meant for the process: those go to the threads that wait
    // for them. It is made with them blocked and keeps that mask.
    sigset_t all, before;
    sigfillset(&all);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
      sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    // The workers made so far stay when the system refuses one; this call runs inline.
    while (static_cast<int>(workers_.size()) < count) {
      const int k = static_cast<int>(workers_.size()) + 1;
      starts_[static_cast<std::size_t>(k)] = {this, k};
      pthread_t worker;
      if (pthread_create(&worker, nullptr, startWorker, &starts_[static_cast<std::size_t>(k)]) != 0)
        break;
      workers_.push_back(worker);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return static_cast<int>(workers_.size()) >= count;
  }

  struct WorkerStart {
    WorkerPool* pool;
    int k;
  };
  static void* startWorker(void* start) {
    const WorkerStart& s = *static_cast<const WorkerStart*>(start);
    s.pool->work(s.k);
    return nullptr;
  }

  void work(int k) {
    insidePart = true;
    WakeEvent& event = events_[static_cast<std::size_t>(k)];
    // Counted from 0, so a call made before the thread first runs is seen at once.
    std::uint32_t seen = 0;
    for (;;) {
      seen = event.await(seen);
      if (stopping_.load(std::memory_order_acquire)) return;
      part_(context_, k);
      if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) finished_.signal();
    }
  }

  std::mutex callers_;                                // one call at a time
  std::vector<pthread_t> workers_;                    // worker k at [k - 1]
  std::array<WorkerStart, maxWorkerParts> starts_{};  // worker k's at [k]
  std::array<WakeEvent, maxWorkerParts> events_{};    // worker k's at [k]; [0] unused
  PartFunction part_ = nullptr;
  const void* context_ = nullptr;
  std::atomic<int> unfinished_{0};  // the workers' parts of the call in progress not yet done
  WakeEvent finished_;              // signalled by the worker that finishes the last of them
  std::atomic<bool> stopping_{false};
};
}  // namespace

void runInParts(int parts, PartFunction part, const void* context) {
  parts = std::clamp(parts, 1, maxWorkerParts);
  if (parts == 1 || insidePart) return runInline(parts, part, context);
  static WorkerPool pool;
  pool.run(parts, part, context);
}
