// The native program's paced retraces: the thread sleeps until their time.
#include "devices/screens/screen_time.h"

#include <thread>

bool screenCountsRetraces() { return false; }

void waitForScreenTime(std::uint64_t, std::chrono::steady_clock::time_point due) {
  std::this_thread::sleep_until(due);
}
