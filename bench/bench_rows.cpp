// AddOrUpdateMP3 as the catalogue scan calls it: one file after another,
// outside any transaction of the caller's (each file is its own, under the
// write lock), warm cache, one thread. Each pass adds every file
// of a generated collection to an empty catalogue, then updates them all
// again. Prints files per second for both and how the time grows from
// 10,000 to 100,000 files. Three passes for each size: the best tells what
// the code can do (other work on the machine only slows a pass), the median
// what a pass met.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/progress.h"
#include "support/mp3_collection.h"
#include "support/passes.h"
#include "support/temp_home.h"
#include "tags/catalogue_row.h"

namespace {

constexpr int kPasses = 3;

struct PassTimes {
    double addSeconds = 0;
    double updateSeconds = 0;
};
std::map<int, std::vector<PassTimes>> g_times;

class QuietProgress final : public platform::ProgressSink {
public:
    void setProgressText(const QString &) override {}
};

const Mp3Collection &collection(int files)
{
    static std::map<int, std::unique_ptr<Mp3Collection>> made;
    auto &c = made[files];
    if (!c) {
        Mp3CollectionShape shape;
        shape.files = files;
        shape.maxTagBytes = 2048;
        shape.minAudioBytes = 64 * 1024;
        shape.maxAudioBytes = 128 * 1024;
        c = std::make_unique<Mp3Collection>(shape);
        // The new files' writing-back is the collection's cost, not the adds'.
        ::sync();
    }
    return *c;
}

// One pass: a fresh catalogue, every file added, then every file updated.
bool runPass(const QStringList &paths, PassTimes &times, QString &error)
{
    QTemporaryDir home;
    const QString file = home.path() + QStringLiteral("/MP3s.mdb");
    if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file)) {
        error = QStringLiteral("no catalogue to copy");
        return false;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("TUNEKIT_HOME", QFile::encodeName(home.path()));
    ADOclass ADO;
    SetADOFields(ADO);
    CDCache cds;
    SystemVolumes volumes;
    QuietProgress progress;
    const CatalogueRowServices services{ADO, cds, volumes, &progress};

    for (const QString &path : paths) // warm the file cache
        benchmark::DoNotOptimize(ReadMP3Info(path, false));

    for (int pass = 0; pass < 2; ++pass) {
        const int expected = pass == 0 ? MP3Added : MP3Updated;
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : paths) {
            QString reason;
            if (AddOrUpdateMP3(services, path, reason) != expected) {
                error = path + QStringLiteral(": ") + reason;
                return false;
            }
        }
        (pass == 0 ? times.addSeconds : times.updateSeconds) = timer.nsecsElapsed() / 1e9;
    }
    ado::closeIdleDatabases();
    return true;
}

void BM_AddOrUpdateMP3(benchmark::State &state)
{
    const int files = int(state.range(0));
    const Mp3Collection &c = collection(files);
    if (!c.isValid()) {
        state.SkipWithError("the collection could not be written");
        return;
    }
    for (auto _ : state) {
        PassTimes times;
        QString error;
        if (!runPass(c.paths(), times, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        state.SetIterationTime(times.addSeconds + times.updateSeconds);
        g_times[files].push_back(times);
        state.counters["add files/s"] = files / times.addSeconds;
        state.counters["update files/s"] = files / times.updateSeconds;
    }
}
BENCHMARK(BM_AddOrUpdateMP3)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kPasses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    QCoreApplication app(argc, argv); // ExecuteSQL yields to the event loop, as in the programs
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[files, passes] : g_times) {
        const std::vector<double> adds = eachOf(passes, &PassTimes::addSeconds);
        const std::vector<double> updates = eachOf(passes, &PassTimes::updateSeconds);
        std::printf("AddOrUpdateMP3, %d files: add %.0f files/s (best of %zu passes; median %.0f) (goal >= 10,000), "
                    "update %.0f files/s (median %.0f)\n",
                    files, files / bestOf(adds), passes.size(), files / medianOf(adds), files / bestOf(updates),
                    files / medianOf(updates));
    }
    if (g_times.count(10000) && g_times.count(100000)) {
        const std::vector<PassTimes> &small = g_times[10000], &large = g_times[100000];
        std::printf("100,000 files against 10,000 (medians): add %.1f times as long, update %.1f times as long\n",
                    medianOf(eachOf(large, &PassTimes::addSeconds)) / medianOf(eachOf(small, &PassTimes::addSeconds)),
                    medianOf(eachOf(large, &PassTimes::updateSeconds))
                        / medianOf(eachOf(small, &PassTimes::updateSeconds)));
    }
    return 0;
}
