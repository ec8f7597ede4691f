// Tunedeck's batch mode as Shuttlebox's hand-over runs it: 10,000 tagged MP3
// files (ID3v2.3 and ID3v1, album folders, warm cache) named on the command
// line, added to a fresh catalogue with the splash window shown on a display
// (a private Xvfb, as the window tests get), the batch log written. Beside it
// the least the catalogue's work can cost: a loop of AddOrUpdateMP3 over the
// same files into a fresh catalogue, with no window. Three runs of each; the
// best of each tells what the code can do (other work on the machine only
// slows a run).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "shell/ui/frmsplash.h"
#include "support/application_main.h"
#include "support/mp3_collection.h"
#include "support/passes.h"
#include "support/private_display.h"
#include "tags/catalogue_row.h"
#include "tunedeck/batch_mode.h"

namespace {

constexpr int kFiles = 10000;

std::vector<double> g_batch;
std::vector<double> g_loop;

const Mp3Collection &collection()
{
    static const std::unique_ptr<Mp3Collection> made = WarmAlbumCollection(kFiles, 0);
    return *made;
}

// A program folder with a fresh catalogue for each run.
struct Home {
    QTemporaryDir dir;

    Home()
    {
        qputenv("TUNEKIT_HOME", QFile::encodeName(dir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
    }
    bool freshCatalogue()
    {
        ado::closeIdleDatabases();
        const QString file = dir.path() + QStringLiteral("/MP3s.mdb");
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
        QFile::remove(dir.path() + u'/' + kBatchLogName);
        if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file))
            return false;
        return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
};

Home &home()
{
    static Home made;
    return made;
}

qint64 rowsIn(ADOclass &ADO)
{
    const ado::RecordsetPtr rows =
        ADO.ExecuteSQL(QStringLiteral("SELECT COUNT(*) FROM MP3s"), SQLSelect).recordset();
    return rows && !rows->Eof() ? rows->Value(0).toLongLong() : -1;
}

// Runs `run` into a fresh catalogue; its time, or a skip when the rows are
// not all there.
template <typename Run>
void measure(benchmark::State &state, std::vector<double> &times, Run run)
{
    const Mp3Collection &c = collection();
    if (!c.isValid()) {
        state.SkipWithError("the collection could not be written");
        return;
    }
    for (auto _ : state) {
        if (!home().freshCatalogue()) {
            state.SkipWithError("no catalogue to copy");
            return;
        }
        ADOclass ADO;
        SetADOFields(ADO);
        QElapsedTimer timer;
        timer.start();
        run(ADO, c.paths());
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (const qint64 rows = rowsIn(ADO); rows != kFiles) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 rows of %2").arg(rows).arg(kFiles)));
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
}

void BM_BatchModeOnADisplay(benchmark::State &state)
{
    SplashSetup setup;
    setup.programName = QStringLiteral("Tunedeck");
    frmSplash splash(std::move(setup));
    splash.ShowSplash(frmSplash::Mode::Splash);
    measure(state, g_batch, [&splash](ADOclass &ADO, const QStringList &paths) {
        if (RunBatch(paths, {.ADO = ADO, .Progress = &splash, .Folder = home().dir.path()}) != 0)
            std::fprintf(stderr, "batch mode ended with a failure\n");
    });
}
BENCHMARK(BM_BatchModeOnADisplay)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddOrUpdateLoopWithoutAWindow(benchmark::State &state)
{
    measure(state, g_loop, [](ADOclass &ADO, const QStringList &paths) {
        CDCache cds;
        SystemVolumes volumes;
        const CatalogueRowServices services{ADO, cds, volumes};
        for (const QString &path : paths) {
            QString reason;
            AddOrUpdateMP3(services, path, reason);
        }
    });
}
BENCHMARK(BM_AddOrUpdateLoopWithoutAWindow)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    testing_support::PrivateDisplay display;
    if (!display.started()) {
        std::fprintf(stderr, "batch mode on a display: %s\n", qPrintable(display.failure()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return RunBenchmarksInApplication(argc, argv, [] {
        if (g_batch.empty() || g_loop.empty())
            return;
        const double batch = bestOf(g_batch);
        const double loop = bestOf(g_loop);
        std::printf("batch mode, 10,000 files on a display: %.2f s (reference: AddOrUpdateMP3 loop with no window "
                    "%.2f s; X/Y = %.2f, goal <= 1.2) (best of %zu runs each)\n",
                    batch, loop, batch / loop, g_batch.size());
    });
}
