// Included by the program's entry point alone: opens splineStream before main runs.
#pragma once

#include "app/spline_stream.h"

namespace {
[[maybe_unused]] const bool splineStreamOpened = openSplineStream();
}
