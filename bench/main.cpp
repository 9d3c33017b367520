// The benchmark binary's entry point: runs the benchmarks, then prints the frame's stage table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

#include "frame_summary.h"

namespace {
// Passes every report on to the reporter that --benchmark_format chose, and
// keeps the fastest time per iteration of each benchmark over its repetitions
// (their median when only aggregates are reported).
class CollectingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit CollectingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // Repetitions reported as aggregates only still give their median.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const double ns =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      // The name and arguments, without suffixes such as /manual_time.
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      auto [entry, fresh] = times_.emplace(name, ns);
      if (!fresh) entry->second = std::min(entry->second, ns);
    }
    display_->ReportRuns(runs);
  }

  void Finalize() override { display_->Finalize(); }

  const BenchmarkTimes& times() const { return times_; }

 private:
  benchmark::BenchmarkReporter* display_;
  BenchmarkTimes times_;
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::unique_ptr<benchmark::BenchmarkReporter> display(
      benchmark::CreateDefaultDisplayReporter());
  CollectingReporter reporter(display.get());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Only beside the console table: JSON or CSV output stays machine-readable.
  if (dynamic_cast<benchmark::ConsoleReporter*>(display.get()) != nullptr) {
    printFrameSummary(reporter.times(), std::cout);
  }
  benchmark::Shutdown();
  return 0;
}
