// "Create tags from filename" through Reportscope's window, from the command
// to the report read again, on reports of 1,000 and 10,000 small MP3 files
// without tags (each with its catalogue row; the default settings: backup and
// catalogue update on; mask "Artist - Title"), against one WriteTags of the
// same kind of file measured in the same run. Prints the time per file
// against WriteTags and the 10,000 run against the 1,000 run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "catalogue/integrity_report.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "support/fake_player.h"
#include "tags/tag_writer.h"
#include "support/temp_home.h"

namespace {

std::map<std::string, double> g_seconds;

// A program folder with the shipped catalogue, and private settings.
class Workspace {
public:
    Workspace()
    {
        qputenv("TUNEKIT_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/app")));
        qputenv("HOME", QFile::encodeName(dir_.path() + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/home/.config")));
        QDir().mkpath(dir_.path() + QStringLiteral("/app"));
        catalogue_ = dir_.path() + QStringLiteral("/app/MP3s.mdb");
        ok_ = QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), catalogue_)
              && QFile::setPermissions(catalogue_, QFile::ReadOwner | QFile::WriteOwner);
        SetADOFields(ADO);
    }
    bool ok() const { return ok_; }

    // `count` files "Artist n - Title n.mp3" without tags, in a folder of
    // their own, each with a catalogue row.
    QStringList makeFiles(int count)
    {
        const QString folder = dir_.path() + QStringLiteral("/music/%1").arg(++batch_);
        QDir().mkpath(folder);
        QByteArray audio;
        for (int f = 0; f < 16; ++f) // 16 frames of 128 kbit/s at 44100 Hz
            audio += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, char(f + 1));
        QStringList paths;
        ado::Connection c;
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + catalogue_;
        ado::Error error = c.Open();
        if (!error)
            error = c.BeginTrans();
        for (int i = 0; i < count && !error; ++i) {
            const QString path = folder + QStringLiteral("/Artist %1 - Title %1.mp3").arg(i);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size())
                return {};
            error = c.Execute(QStringLiteral("INSERT INTO MP3s (Title, Artist, Path) VALUES (?, ?, ?)"),
                              {QString(), QString(), path});
            paths << path;
        }
        if (!error)
            error = c.CommitTrans();
        return error ? QStringList() : paths;
    }

    // A scan's report of `paths`, none of them with a tag.
    QString makeReport(const QStringList &paths)
    {
        QByteArray bytes = ReportHeaderBytes();
        for (const QString &p : paths) {
            QByteArray record;
            QString why;
            ReportRecordBytes(p, kReportNoTags, &record, &why);
            bytes += record;
        }
        bytes += RecordsFooterBytes(dir_.path(), QDateTime::currentDateTime());
        const QString path = dir_.path() + QStringLiteral("/report %1.xkp").arg(batch_);
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? path : QString();
    }

    ADOclass ADO;

private:
    QTemporaryDir dir_;
    QString catalogue_;
    int batch_ = 0;
    bool ok_ = false;
};

Workspace *workspace = nullptr;

// One WriteTags per file: the same tags the mask gives, the default setup.
void BM_WriteTags(benchmark::State &state)
{
    const TagWriterSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = workspace->makeFiles(int(state.range(0)));
        state.ResumeTiming();
        for (const QString &path : files) {
            const TagRead read = ReadMP3Info(path, false);
            ID3v1Info v1 = read.V1;
            ID3v2Info v2 = read.V2;
            const QString name = path.section(u'/', -1).chopped(4);
            v1.Artist = v2.Artist = name.section(QStringLiteral(" - "), 0, 0);
            v1.Title = v2.Title = name.section(QStringLiteral(" - "), 1);
            if (WriteTags(workspace->ADO, setup, v1, v2, read.V2, read, path, true, true).Outcome
                != WriteOutcome::Written) {
                state.SkipWithError("WriteTags wrote nothing");
                return;
            }
        }
    }
}

// The command on a report of range(0) files, all selected.
void BM_CreateTagsFromFilename(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = workspace->makeFiles(int(state.range(0)));
        QString report = workspace->makeReport(files);
        reportscope::Viewer viewer(workspace->ADO);
        viewer.ReadSettings();
        reportscope::frmMain window(viewer);
        window.LoadTreeView();
        window.OpenFile(report);
        window.TV->selectNode(QStringLiteral("ID3v0"));
        window.ItemClick(reportscope::frmMain::Clicked::Tree);
        window.submnuSelectAll_Click();
        window.Mask = QStringLiteral("Artist - Title");
        if (report.isEmpty() || window.LV->selectedRows().size() != files.size()) {
            state.SkipWithError("the report could not be made");
            return;
        }
        state.ResumeTiming();
        window.submnuCreateTagsFromName_Click();
        state.PauseTiming();
        ReportContents left;
        QString why;
        ReadReportFile(report, &left, &why);
        if (!left.Records.isEmpty() || window.TV->nodes().count() != 4)
            state.SkipWithError("files were left in the report");
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WriteTags)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateTagsFromFilename)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class SecondsReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (!run.error_occurred)
                g_seconds[run.benchmark_name()] = run.real_accumulated_time;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    testing_support::FakePlayer absent; // no player to take the files from
    absent.running = false;
    platform::player::PlayerScope noPlayer(absent);
    Workspace made;
    if (!made.ok()) {
        std::fprintf(stderr, "bench_reportscope: the catalogue could not be copied\n");
        return 1;
    }
    workspace = &made;
    // The first writes pay for what every later one finds ready (the backup
    // folder, the statements, the caches): neither side of the comparison
    // should carry them.
    for (const QString &path : made.makeFiles(100)) {
        const TagRead read = ReadMP3Info(path, false);
        ID3v1Info v1 = read.V1;
        ID3v2Info v2 = read.V2;
        v2.Title = QStringLiteral("Warm-up");
        WriteTags(made.ADO, TagWriterSetup(), v1, v2, read.V2, read, path, true, true);
    }
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ado::closeIdleDatabases();

    const double writeTags = g_seconds["BM_WriteTags/1000/iterations:1/real_time"] / 1000;
    const double small = g_seconds["BM_CreateTagsFromFilename/1000/iterations:1/real_time"];
    const double large = g_seconds["BM_CreateTagsFromFilename/10000/iterations:1/real_time"];
    if (writeTags <= 0 || small <= 0 || large <= 0) {
        std::fprintf(stderr, "bench_reportscope: a run failed\n");
        return 1;
    }
    std::printf("Create tags from filename, 1,000 entries: %.2f ms per file = %.2f x one WriteTags (%.2f ms) "
                "(goal <= 1.3)\n",
                small * 1000 / 1000, small / 1000 / writeTags, writeTags * 1000);
    std::printf("Create tags from filename, 10,000 entries: %.2f s = %.2f x the 1,000 entries' %.2f s "
                "(goal <= 12)\n",
                large, large / small, small);
    return 0;
}
