// Regenerating the catalogue as "Regenerate Database" does it, in the
// catalogue window (offscreen, shown, its events let run as the scan goes):
// a generated collection in album folders (ID3v2.3 and ID3v1 tags, one file in
// ten without any), warm cache, one thread, the integrity report written, into
// a fresh catalogue each time. Prints files per second for 20,000 files, where
// the time went (reading tags, the catalogue's SQLite work, the window), and
// how the time grows from 10,000 to 100,000 files. Three scans of each size:
// the best tells what the code can do (other work on the machine only slows
// a scan), the median what a scan met.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>
#include <unistd.h>
#include <memory>

#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/scan_commands.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "shell/app_settings.h"
#include "support/application_main.h"
#include "support/mp3_collection.h"
#include "support/passes.h"
#include "tags/mp3info.h"

namespace {

// Nobody to ask: the report is not opened, no CD is named.
class NoAnswers final : public platform::Dialogs {
public:
    int messageBox(const QString &, int, const QString &) override { return platform::vbNo; }
    bool inputBox(const QString &, const QString &, const QString &, QString *) override { return false; }
    QStringList openFiles(const platform::FileRequest &) override { return {}; }
    QString saveFile(const platform::FileRequest &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

class NoShell final : public platform::Shell {
public:
    bool openUrl(const QUrl &) override { return false; }
    bool startProgram(const QString &, const QStringList &, const QString &) override { return false; }
    platform::ProgramEnd startProgramAndWait(const QString &, const QStringList &, int, const QString &) override
    {
        return {};
    }
};

struct Run {
    int files = 0;
    double seconds = 0;
    ScanTimes times;
    QString error;
};
constexpr int kScans = 3;
std::map<int, std::vector<Run>> g_runs;

const Mp3Collection &collection(int files)
{
    static std::map<int, std::unique_ptr<Mp3Collection>> made;
    auto &c = made[files];
    if (!c)
        c = WarmAlbumCollection(files, 10);
    return *c;
}

// The catalogue window on a catalogue of its own.
struct World {
    QTemporaryDir home;
    NoAnswers dialogs;
    platform::DialogsScope dialogsScope{dialogs};
    NoShell shell;
    platform::ShellScope shellScope{shell};
    ADOclass ADO;
    AppSettings settings;
    std::unique_ptr<frmMain> window;

    World()
    {
        qputenv("TUNEKIT_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        freshCatalogue();
        SetADOFields(ADO);
        settings = ReadAppSettings();
        window = std::make_unique<frmMain>(ADO, settings);
        window->TV->show();
        window->LV->show();
        window->TBAddress->show();
        window->resize(1100, 750);
        window->show();
        QCoreApplication::processEvents();
    }
    bool freshCatalogue()
    {
        ado::closeIdleDatabases();
        const QString file = home.path() + QStringLiteral("/MP3s.mdb");
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
        if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file))
            return false;
        return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
};

std::unique_ptr<World> g_world;

World &world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

void BM_Regenerate(benchmark::State &state)
{
    const int files = int(state.range(0));
    const Mp3Collection &c = collection(files);
    if (!c.isValid()) {
        state.SkipWithError("the collection could not be written");
        return;
    }
    World &w = world();
    for (auto _ : state) {
        if (!w.freshCatalogue()) {
            state.SkipWithError("no catalogue to copy");
            return;
        }
        w.settings.MP3Directory = c.folder();
        w.settings.DeleteBeforeAppend = true;
        QElapsedTimer timer;
        timer.start();
        w.window->Scan().ListRefresh(true);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const ScanOutcome &out = w.window->Scan().LastScan();
        if (out.Scanned != files || !out.Failures.isEmpty() || !out.ReportError.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 scanned: %3 %4")
                                               .arg(out.Scanned)
                                               .arg(files)
                                               .arg(out.Failures.value(0), out.ReportError)));
            return;
        }
        state.SetIterationTime(seconds);
        g_runs[files].push_back({files, seconds, out.Times, {}});
        state.counters["files/s"] = files / seconds;
    }
}
BENCHMARK(BM_Regenerate)
    ->Arg(20000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(kScans)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

double share(qint64 part, qint64 whole)
{
    return whole > 0 ? 100.0 * double(part) / double(whole) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv, [] {
        g_world.reset();
        if (g_runs.count(20000)) {
            const std::vector<Run> &runs = g_runs[20000];
            const Run &r = *std::min_element(runs.begin(), runs.end(),
                                             [](const Run &a, const Run &b) { return a.seconds < b.seconds; });
            const ScanTimes &t = r.times;
            std::printf("regenerating 20,000 files: %.0f files/s (best of %zu scans; median %.0f) (goal >= 30,000)\n",
                        r.files / r.seconds, runs.size(), r.files / medianOf(eachOf(runs, &Run::seconds)));
            std::printf("  reading tags: %.1f%% of the best scan's time\n", share(t.tags, t.total));
            std::printf("  SQLite (rows, batches, commits, the event turns inside statements): %.1f%%\n",
                        share(t.catalogue, t.total));
            std::printf("  the window (status texts, progress bar, events let run): %.1f%%\n", share(t.window, t.total));
            std::printf("  the integrity report: %.1f%%, counting the folders: %.1f%%\n", share(t.report, t.total),
                        share(t.walk, t.total));
        }
        if (g_runs.count(10000) && g_runs.count(100000)) {
            const double small = medianOf(eachOf(g_runs[10000], &Run::seconds));
            const double large = medianOf(eachOf(g_runs[100000], &Run::seconds));
            std::printf("100,000 files against 10,000 (medians): %.1f times as long (goal <= 12); %.0f and %.0f files/s\n",
                        large / small, 100000 / large, 10000 / small);
        }
    });
}
