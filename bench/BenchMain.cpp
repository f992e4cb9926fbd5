// Runs every benchmark, then prints each ratio the benchmarks declared: the cost of one case against a
// floor measured in the same run, so the numbers mean the same on a fast and a slow machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchRatios.h"

namespace {
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Keeps every repetition's time and counters, so a ratio is read from their medians
// (--benchmark_repetitions=N), not from whichever repetition came last.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    // Our own context line in place of the library's: Debian builds the library optimised but without
    // NDEBUG, so it would call itself a debug build, while the timed loops are inline code of ours built
    // with our flags. The load average says whether the machine was busy while the figures were taken.
    bool ReportContext(const Context& context) override {
        auto& out = GetOutputStream();
        double load[3] = {0, 0, 0};
        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
                load[0] = load[1] = load[2] = 0;
            std::fclose(f);
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s: %d CPUs at %.0f MHz, load average %.2f %.2f %.2f\n",
                      Context::executable_name ? Context::executable_name : "delvora_bench",
                      context.cpu_info.num_cpus, context.cpu_info.cycles_per_second / 1e6, load[0], load[1],
                      load[2]);
        out << line;
        name_field_width_ = context.name_field_width;
        printed_header_ = false;
#ifndef NDEBUG
        out << "***WARNING*** delvora_bench is built without NDEBUG: build the release preset for figures "
               "that mean anything\n";
#endif
        return true;
    }
    // A run's time in seconds: benchmarks report in units of their own (ms, us), and a ratio of two in
    // different units must not read 1000 times off.
    static double seconds(const Run& r) {
        return r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
                // Only the aggregates are reported (--benchmark_report_aggregates_only): their median.
                if (!seenIterations.count(r.run_name.str())) times[r.run_name.str()] = {seconds(r)};
            } else if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                seenIterations.insert(r.benchmark_name());
                times[r.benchmark_name()].push_back(seconds(r));
                // Counters by the plain function name too: a fixed iteration count lengthens the full one.
                for (auto& [name, counter] : r.counters) {
                    counters[r.benchmark_name()][name].push_back(counter.value);
                    if (r.run_name.function_name != r.benchmark_name())
                        counters[r.run_name.function_name][name].push_back(counter.value);
                }
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, std::vector<double>> times;
    std::set<std::string> seenIterations;
    std::map<std::string, std::map<std::string, std::vector<double>>> counters;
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
    std::printf("\nratios (same run; with --benchmark_repetitions=N, from the medians):\n");
    for (auto& r : bench::ratios()) {
        if (!r.counter.empty()) {
            auto b = reporter.counters.find(r.measured);
            if (b == reporter.counters.end() || !b->second.count(r.counter)) continue;
            std::printf("  %-58s %10.2f x  (%s: %s, against %s)\n", r.label.c_str(),
                        median(b->second[r.counter]), r.measured.c_str(), r.counter.c_str(), r.floor.c_str());
            continue;
        }
        auto a = reporter.times.find(r.measured), b = reporter.times.find(r.floor);
        if (a == reporter.times.end() || b == reporter.times.end()) continue;
        double measured = median(a->second), floor = median(b->second);
        if (floor <= 0) continue;
        std::printf("  %-58s %10.2f x  (%s / %s%s)\n", r.label.c_str(), measured / floor, r.measured.c_str(),
                    r.floor.c_str(), a->second.size() > 1 ? ", medians of the repetitions" : "");
    }
    benchmark::Shutdown();
    return 0;
}
