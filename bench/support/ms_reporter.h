#pragma once
// The console report of Google Benchmark that also keeps each run's real time
// in milliseconds by its name, for the figure lines a benchmark prints after.
#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

class MsReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (!run.error_occurred)
                ms[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
};
