// WriteTags on a 5 MB file against a plain copy of that file, warm cache:
// every write changes the ID3v2 title, so the whole file is rebuilt (read,
// written beside, made durable, renamed over). Prints milliseconds per
// operation and the ratio, with the backup copy on (the default) and off.
// The plain copy is QFile::copy, which also makes its copy durable; a bare
// read-and-write copy that leaves the bytes in the cache is shown beside it.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/player.h"
#include "support/fake_player.h"
#include "support/ms_reporter.h"
#include "support/temp_home.h"
#include "tags/tag_writer.h"

namespace {

constexpr qsizetype kFileBytes = 5 * 1024 * 1024;

class Workspace {
public:
    Workspace()
    {
        qputenv("TUNEKIT_HOME", QFile::encodeName(dir_.path()));
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), dir_.path() + QStringLiteral("/MP3s.mdb"));
        QFile::setPermissions(dir_.path() + QStringLiteral("/MP3s.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        SetADOFields(ADO);
        ID3v2Info v2;
        v2.Title = QStringLiteral("Song");
        v2.Artist = QStringLiteral("Artist");
        ID3v1Info v1;
        v1.Title = QStringLiteral("Song");
        const QByteArray tag = BuildID3v2Tag({}, v2).value_or(QByteArray());
        const QByteArray block = BuildID3v1Tag(v1).value_or(QByteArray());
        // Audio-like bytes without a frame sync (no FF) that a reader could stop at.
        QByteArray audio(kFileBytes - tag.size() - block.size(), Qt::Uninitialized);
        quint32 x = 1;
        for (char &c : audio) {
            x = x * 1103515245u + 12345u;
            c = char((x >> 16) % 255);
        }
        QFile out(song());
        ok_ = out.open(QIODevice::WriteOnly) && out.write(tag + audio + block) == kFileBytes;
    }
    QString song() const { return dir_.path() + QStringLiteral("/song.mp3"); }
    QString copy() const { return dir_.path() + QStringLiteral("/copy.mp3"); }
    bool ok() const { return ok_; }

    ADOclass ADO;

private:
    QTemporaryDir dir_;
    bool ok_ = false;
};

Workspace *workspace = nullptr;

void BM_PlainCopy(benchmark::State &state)
{
    for (auto _ : state) {
        QFile::remove(workspace->copy());
        if (!QFile::copy(workspace->song(), workspace->copy())) {
            state.SkipWithError("copy failed");
            return;
        }
    }
}

void BM_BareCopy(benchmark::State &state)
{
    for (auto _ : state) {
        QFile::remove(workspace->copy());
        QFile in(workspace->song());
        QFile out(workspace->copy());
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) != kFileBytes) {
            state.SkipWithError("copy failed");
            return;
        }
    }
}

void BM_WriteTags(benchmark::State &state)
{
    TagWriterSetup setup;
    setup.BackUpFiles = state.range(0) != 0;
    static int n = 0; // every write a new title, across runs too
    for (auto _ : state) {
        const TagRead read = ReadMP3Info(workspace->song(), false);
        ID3v1Info v1 = read.V1;
        ID3v2Info v2 = read.V2;
        v2.Title = QStringLiteral("Song %1").arg(++n);
        const WriteResult result = WriteTags(workspace->ADO, setup, v1, v2, read.V2, read, workspace->song(), true, true);
        if (result.Outcome != WriteOutcome::Written) {
            state.SkipWithError(result.Outcome == WriteOutcome::NothingToDo ? "nothing to write"
                                                                            : qPrintable(result.Reason));
            return;
        }
    }
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WriteTags)->ArgName("backup")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);


} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    testing_support::FakePlayer absent; // no player to take the file from
    absent.running = false;
    platform::player::PlayerScope noPlayer(absent);
    Workspace made;
    if (!made.ok()) {
        std::fprintf(stderr, "bench_writetags: the 5 MB file could not be written\n");
        return 1;
    }
    workspace = &made;
    MsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ado::closeIdleDatabases();
    const double copy = reporter.ms["BM_PlainCopy/min_time:2.000/real_time"];
    const double bare = reporter.ms["BM_BareCopy/min_time:2.000/real_time"];
    std::printf("plain copy (QFile::copy) %.2f ms, bare read-and-write copy %.2f ms\n", copy, bare);
    for (const char *backup : {"1", "0"}) {
        const std::string name = std::string("BM_WriteTags/backup:") + backup + "/min_time:2.000/real_time";
        if (copy > 0 && bare > 0 && reporter.ms.count(name))
            std::printf("WriteTags on 5 MB, backup %s: %.2f ms = %.2f plain copies (%.2f bare copies)\n",
                        *backup == '1' ? "on" : "off", reporter.ms[name], reporter.ms[name] / copy, reporter.ms[name] / bare);
    }
    return 0;
}
