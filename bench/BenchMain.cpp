// Runs every benchmark, then prints each ratio the benchmarks declared: the cost of one case against a
// floor measured in the same run, so the numbers mean the same on a fast and a slow machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchRatios.h"

namespace {
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
                // Counters by the plain function name too: a fixed iteration count lengthens the full one.
                for (auto& [name, counter] : r.counters) {
                    counters[r.benchmark_name()][name] = counter.value;
                    counters[r.run_name.function_name][name] = counter.value;
                }
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
};
}  // namespace

std::vector<bench::Ratio>& bench::ratios() {
    static std::vector<Ratio> list;
    return list;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (same run):\n");
    for (auto& r : bench::ratios()) {
        if (!r.counter.empty()) {
            auto b = reporter.counters.find(r.measured);
            if (b == reporter.counters.end() || !b->second.count(r.counter)) continue;
            std::printf("  %-58s %10.2f x  (%s: %s, against %s)\n", r.label.c_str(), b->second[r.counter],
                        r.measured.c_str(), r.counter.c_str(), r.floor.c_str());
            continue;
        }
        auto a = reporter.times.find(r.measured), b = reporter.times.find(r.floor);
        if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
        std::printf("  %-58s %10.2f x  (%s / %s)\n", r.label.c_str(), a->second / b->second,
                    r.measured.c_str(), r.floor.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
