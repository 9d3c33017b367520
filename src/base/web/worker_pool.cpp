// runInParts where there are no threads (the page): the parts in order on the caller.
#include "base/worker_pool.h"

#include <algorithm>

void runInParts(int parts, void (*part)(const void* context, int k), const void* context) {
  parts = std::clamp(parts, 1, maxWorkerParts);
  for (int k = 0; k < parts; ++k) part(context, k);
}
