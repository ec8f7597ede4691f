// ReadMP3Info over a generated collection, warm cache, one thread: the scan
// path's cost per file. Prints files per second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "support/mp3_collection.h"
#include "support/temp_home.h"
#include "tags/mp3info.h"

namespace {

const Mp3Collection &collection()
{
    static const Mp3Collection files;
    return files;
}

double g_filesPerSecond = 0;

void BM_ReadMP3Info(benchmark::State &state)
{
    const QStringList &paths = collection().paths();
    if (!collection().isValid()) {
        state.SkipWithError("the collection could not be written");
        return;
    }
    for (const QString &path : paths) // warm the cache
        benchmark::DoNotOptimize(ReadMP3Info(path, true));

    qint64 files = 0;
    for (auto _ : state) {
        for (const QString &path : paths) {
            TagRead read = ReadMP3Info(path, true);
            benchmark::DoNotOptimize(read);
        }
        files += paths.size();
    }
    state.SetItemsProcessed(files);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
    state.counters["files"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_ReadMP3Info)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Reports the rate again on a line of its own, for scripts and notes.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto it = run.counters.find("files/s");
            if (it != run.counters.end() && !run.error_occurred)
                g_filesPerSecond = it->second.value;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("ReadMP3Info: %.0f files per second\n", g_filesPerSecond);
    return 0;
}
