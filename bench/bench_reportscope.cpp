// "Create tags from filename" through Reportscope's window, from the command
// to the report read again, on reports of 1,000 and 10,000 small MP3 files
// without tags (each with its catalogue row; mask "Artist - Title"; the
// catalogue update on, the backup on as by default and off), against a plain
// loop that writes the same tags into a new copy of each file, syncs it and
// renames it over the file, one file at a time (what a tag library with a
// sync per file does), and for the backup on, first writes and syncs a copy
// of the file as it was. Prints the time per file against that loop, and the
// 10,000 run against the 1,000 run.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <map>

#include "catalogue/integrity_report.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "reportscope/frmmain.h"
#include "reportscope/viewer.h"
#include "support/fake_player.h"
#include "support/temp_home.h"
#include "tags/tag_writer.h"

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

// The tags the mask gives the file at `path` ("Artist n - Title n.mp3").
void maskTags(const QString &path, ID3v1Info &v1, ID3v2Info &v2)
{
    const QString name = path.section(u'/', -1).chopped(4);
    v1.Artist = v2.Artist = name.section(QStringLiteral(" - "), 0, 0);
    v1.Title = v2.Title = name.section(QStringLiteral(" - "), 1);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The reference: each file read, the same tag bytes written around its audio
// into a new copy, the copy synced and renamed over the file; with the backup
// (range(1)), the file as it was first written to a copy of its own in a
// backup folder and synced.
void BM_SyncPerFile(benchmark::State &state)
{
    const bool backup = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList files = workspace->makeFiles(int(state.range(0)));
        const QString backupFolder = QFileInfo(files.value(0)).absolutePath() + QStringLiteral("/reference-backup");
        QDir().mkpath(backupFolder);
        state.ResumeTiming();
        for (const QString &path : files) {
            ID3v1Info v1;
            ID3v2Info v2;
            maskTags(path, v1, v2);
            const QByteArray native = QFile::encodeName(path);
            const QByteArray copy = native + ".new";
            QByteArray audio;
            const int in = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
            if (in >= 0) {
                char block[65536];
                for (ssize_t n; (n = ::read(in, block, sizeof block)) > 0;)
                    audio.append(block, n);
                ::close(in);
            }
            if (backup) {
                const QByteArray saved = QFile::encodeName(backupFolder + u'/' + QFileInfo(path).fileName());
                const int b = ::open(saved.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const bool kept = b >= 0 && writeAll(b, audio) && ::fsync(b) == 0;
                if (b >= 0)
                    ::close(b);
                if (!kept) {
                    state.SkipWithError("the reference could not write a backup");
                    return;
                }
            }
            const int out = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const bool written = in >= 0 && out >= 0
                                 && writeAll(out, BuildID3v2Tag({}, v2).value_or(QByteArray()) + audio
                                                      + BuildID3v1Tag(v1).value_or(QByteArray()))
                                 && ::fsync(out) == 0;
            if (out >= 0)
                ::close(out);
            if (!written || ::rename(copy.constData(), native.constData()) != 0) {
                state.SkipWithError("the reference could not write a file");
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
        viewer.BackUpFiles = state.range(1) != 0;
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

BENCHMARK(BM_SyncPerFile)
    ->ArgNames({"files", "backup"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CreateTagsFromFilename)
    ->ArgNames({"files", "backup"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

    const double referenceWithBackup = g_seconds["BM_SyncPerFile/files:1000/backup:1/iterations:1/real_time"] / 1000;
    const double reference = g_seconds["BM_SyncPerFile/files:1000/backup:0/iterations:1/real_time"] / 1000;
    const double withBackup = g_seconds["BM_CreateTagsFromFilename/files:1000/backup:1/iterations:1/real_time"] / 1000;
    const double noBackup = g_seconds["BM_CreateTagsFromFilename/files:1000/backup:0/iterations:1/real_time"] / 1000;
    const double large = g_seconds["BM_CreateTagsFromFilename/files:10000/backup:1/iterations:1/real_time"];
    if (reference <= 0 || referenceWithBackup <= 0 || withBackup <= 0 || noBackup <= 0 || large <= 0) {
        std::fprintf(stderr, "bench_reportscope: a run failed\n");
        return 1;
    }
    std::printf("Create tags from filename, per file (backup on): %.3f ms (reference: write backup copy + fsync, "
                "new copy + fsync + rename per file %.3f ms; X/Y = %.2f, goal <= 1.3)\n",
                withBackup * 1000, referenceWithBackup * 1000, withBackup / referenceWithBackup);
    std::printf("Create tags from filename, per file (backup off): %.3f ms (reference: write new copy + fsync + "
                "rename per file %.3f ms; X/Y = %.2f, goal <= 1.3)\n",
                noBackup * 1000, reference * 1000, noBackup / reference);
    std::printf("Create tags from filename, 10,000 entries: %.2f s = %.2f x the 1,000 entries' %.2f s "
                "(goal <= 12)\n",
                large, large / (withBackup * 1000), withBackup * 1000);
    return 0;
}
