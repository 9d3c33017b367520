// The frame's stage table: printed after a run from the times of the frame benchmarks.
#pragma once

#include <map>
#include <ostream>
#include <string>

// Fastest time per iteration, in nanoseconds, of every benchmark that ran, by name.
using BenchmarkTimes = std::map<std::string, double>;

// Prints each stage of a play frame, the whole frame as a multiple of the
// memory floor, the face sort against the camera transform and the start-up
// against a 12 MiB memset; prints nothing when the frame benchmarks did not run.
void printFrameSummary(const BenchmarkTimes& times, std::ostream& out);
