// Included by the program's entry point alone: before main runs, gives every closed
// standard stream /dev/null; main opens splineStream once it knows the run needs it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "base/standard_descriptors.h"

namespace {
// Initialised in this order, before anything else the program opens.
[[maybe_unused]] const bool standardStreamsOpen = [] {
  if (openClosedStandardDescriptors()) return true;
  std::fputs("quorvane: a standard stream is closed and /dev/null cannot take its place\n", stderr);
  std::exit(1);
}();
}  // namespace
