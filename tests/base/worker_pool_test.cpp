// runInParts: each part once, on its own thread and the same one each call, calls in a row.
#include "base/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {
// What one call did: for each part, how often it ran and on which thread.
struct PartRecord {
  std::array<int, maxWorkerParts> runs{};
  std::array<std::thread::id, maxWorkerParts> thread{};
};

PartRecord runRecorded(int parts) {
  PartRecord record;
  runInParts(parts, [&record](int k) {
    // Each part writes only its own entries.
    ++record.runs[static_cast<std::size_t>(k)];
    record.thread[static_cast<std::size_t>(k)] = std::this_thread::get_id();
  });
  return record;
}

class WorkerParts : public ::testing::TestWithParam<std::array<int, 2>> {};

// Asked for parts (held to 1 .. maxWorkerParts), each runs once: part 0 on the caller,
// every other on a thread of its own, and the same part on the same thread next time.
TEST_P(WorkerParts, EachPartRunsOnceOnAThreadOfItsOwn) {
  const int asked = GetParam()[0], expected = GetParam()[1];
  const PartRecord first = runRecorded(asked);
  const PartRecord second = runRecorded(asked);
  for (int k = 0; k < maxWorkerParts; ++k) {
    const auto part = static_cast<std::size_t>(k);
    EXPECT_EQ(first.runs[part], k < expected ? 1 : 0) << "part " << k;
    if (k >= expected) continue;
    EXPECT_EQ(first.thread[part], second.thread[part]) << "part " << k;
    if (k == 0) {
      EXPECT_EQ(first.thread[0], std::this_thread::get_id());
    }
    for (int other = 0; other < k; ++other) {
      EXPECT_NE(first.thread[part], first.thread[static_cast<std::size_t>(other)])
          << "parts " << other << " and " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, WorkerParts,
                         ::testing::Values(std::array{1, 1}, std::array{2, 2}, std::array{3, 3},
                                           std::array{8, 8}, std::array{0, 1}, std::array{-5, 1},
                                           std::array{9, 8}, std::array{1000, 8}));

// A part that asks for parts of its own gets them one after another on its thread.
TEST(WorkerPool, APartsOwnCallRunsInOrderOnItsThread) {
  std::array<std::vector<int>, 4> order;
  std::array<bool, 4> sameThread{};
  runInParts(4, [&](int k) {
    const std::thread::id mine = std::this_thread::get_id();
    bool same = true;
    auto& seen = order[static_cast<std::size_t>(k)];
    runInParts(3, [&](int inner) {
      seen.push_back(inner);
      same = same && std::this_thread::get_id() == mine;
    });
    sameThread[static_cast<std::size_t>(k)] = same;
  });
  for (std::size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(order[k], (std::vector<int>{0, 1, 2})) << "part " << k;
    EXPECT_TRUE(sameThread[k]) << "part " << k;
  }
}

// Calls back to back with changing part counts, some parts long and some calls apart
// (so workers are found both awake and asleep): every part's work is there when the call
// returns, and none is lost or run twice (a lost wake-up would never return).
TEST(WorkerPool, CallsInARowEachSeeTheirWorkDone) {
  std::array<std::uint64_t, maxWorkerParts> sums{};
  std::array<std::uint64_t, maxWorkerParts> expected{};
  std::uint64_t spin = 1;
  for (int call = 0; call < 3000; ++call) {
    const int parts = 1 + call % maxWorkerParts;
    // Every 100th call part 1 works long, and the caller works long before the next call.
    const int work = call % 100 == 0 ? 200000 : 0;
    runInParts(parts, [&](int k) {
      std::uint64_t x = static_cast<std::uint64_t>(call);
      for (int i = 0; k == 1 && i < work; ++i) x = x * 6364136223846793005u + 1;
      sums[static_cast<std::size_t>(k)] += static_cast<std::uint64_t>(call) + (x & 0);
    });
    for (int k = 0; k < parts; ++k)
      expected[static_cast<std::size_t>(k)] += static_cast<std::uint64_t>(call);
    ASSERT_EQ(sums, expected) << "after call " << call;
    for (int i = 0; i < work; ++i) spin = spin * 6364136223846793005u + 1;
  }
  EXPECT_NE(spin, 0u);
}
// A child forked once the workers exist has none of them: its calls run inline, in order,
// and its exit (static destructors and all) does not wait for the parent's workers.
TEST(WorkerPool, AForkedChildRunsInlineAndExits) {
  runRecorded(maxWorkerParts);  // the workers made
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::vector<int> order;
    bool sameThread = true;
    const std::thread::id mine = std::this_thread::get_id();
    runInParts(4, [&](int k) {
      order.push_back(k);
      sameThread = sameThread && std::this_thread::get_id() == mine;
    });
    std::exit(order == std::vector<int>{0, 1, 2, 3} && sameThread ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace
