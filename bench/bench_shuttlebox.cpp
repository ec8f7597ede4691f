// Shuttlebox's moves of 1,000 files of 1 MB: within one file system (a
// rename each), and across file systems (the disk and a tmpfs, both ways)
// against a plain copy of the same files with a sync of each, which is the
// least a move across file systems can cost.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/settings.h"
#include "platform/shell.h"
#include "shuttlebox/frmmain.h"
#include "shuttlebox/move_them.h"
#include "support/fake_player.h"
#include "support/temp_home.h"

namespace {

constexpr int kFiles = 1000;
constexpr qint64 kFileBytes = 1024 * 1024;
constexpr double kWithinGoalSeconds = 1.0;
constexpr double kAcrossGoalRatio = 2.0;

// Nothing is started: the figures are the moves'. Tunedeck "ends" at once,
// and the player cannot be started, so none is waited for.
class QuietShell final : public platform::Shell {
public:
    bool openUrl(const QUrl &) override { return true; }
    bool startProgram(const QString &, const QStringList &, const QString &) override { return false; }
    platform::ProgramEnd startProgramAndWait(const QString &, const QStringList &, int, const QString &) override
    {
        return {platform::ProgramEnd::Exited, 0, {}};
    }
};

QString diskRoot;  // a folder on the disk
QString tmpfsRoot; // a folder on a tmpfs
std::map<std::string, double> seconds;

void makeFiles(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray bytes(kFileBytes, '\0');
    for (qint64 i = 0; i < kFileBytes; ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    for (int i = 0; i < kFiles; ++i) {
        QFile f(folder + QStringLiteral("/Song %1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly)) {
            bytes[0] = char(i);
            f.write(bytes);
        }
    }
    // The files to move have long been on the disk, as a user's files are.
    ::sync();
}

double moveAll(const QString &from, const QString &to)
{
    frmMain window;
    MoveRun run(window);
    QString src = from, tgt = to;
    QElapsedTimer took;
    took.start();
    const MoveRun::Outcome out = run.MoveThem(src, tgt, false);
    const double s = took.nsecsElapsed() / 1e9;
    if (out.moved.size() != kFiles)
        std::fprintf(stderr, "bench_shuttlebox: %lld of %d moved: %s\n", qlonglong(out.moved.size()), kFiles,
                     qPrintable(out.failures.join(u'\n')));
    return s;
}

double copyAndSync(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    std::vector<char> buffer(1024 * 1024);
    QElapsedTimer took;
    took.start();
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        const int in = ::open(QFile::encodeName(from + u'/' + name).constData(), O_RDONLY);
        const int out = ::open(QFile::encodeName(to + u'/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ssize_t n;
        while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
            if (::write(out, buffer.data(), size_t(n)) != n)
                break;
        ::fsync(out);
        ::close(out);
        ::close(in);
    }
    return took.nsecsElapsed() / 1e9;
}

void BM_MoveWithinFileSystem(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString from = diskRoot + QStringLiteral("/within-in"), to = diskRoot + QStringLiteral("/within-out");
        makeFiles(from);
        QDir().mkpath(to);
        state.ResumeTiming();
        const double s = moveAll(from, to);
        state.PauseTiming();
        seconds["within"] = seconds.count("within") ? std::min(seconds["within"], s) : s;
        QDir(from).removeRecursively();
        QDir(to).removeRecursively();
        state.ResumeTiming();
    }
}

// 0: from the disk to the tmpfs, 1: from the tmpfs to the disk.
void BM_MoveAcrossFileSystems(benchmark::State &state)
{
    const bool toDisk = state.range(0) != 0;
    const QString fromRoot = toDisk ? tmpfsRoot : diskRoot, toRoot = toDisk ? diskRoot : tmpfsRoot;
    const std::string key = toDisk ? "tmpfs to disk" : "disk to tmpfs";
    for (auto _ : state) {
        state.PauseTiming();
        const QString from = fromRoot + QStringLiteral("/across-in"), to = toRoot + QStringLiteral("/across-out");
        const QString copied = toRoot + QStringLiteral("/copied");
        makeFiles(from);
        const double plain = copyAndSync(from, copied);
        QDir(copied).removeRecursively();
        QDir().mkpath(to);
        state.ResumeTiming();
        const double s = moveAll(from, to);
        state.PauseTiming();
        seconds[key] = s;
        seconds[key + " plain"] = plain;
        QDir(from).removeRecursively();
        QDir(to).removeRecursively();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_MoveWithinFileSystem)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MoveAcrossFileSystems)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // A home, program folder and settings of the benchmark's own: the
    // playlist is rebuilt from its empty home folder, and no player runs.
    const testing_support::TempHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir disk(QDir::tempPath() + QStringLiteral("/bench_shuttlebox-XXXXXX")),
        tmpfs(QStringLiteral("/dev/shm/bench_shuttlebox-XXXXXX"));
    diskRoot = disk.path();
    tmpfsRoot = tmpfs.path();
    struct stat a {}, b {};
    const bool twoFileSystems = ::stat(QFile::encodeName(diskRoot).constData(), &a) == 0
                                && ::stat(QFile::encodeName(tmpfsRoot).constData(), &b) == 0 && a.st_dev != b.st_dev;
    QuietShell quiet;
    platform::ShellScope shell(quiet);
    testing_support::FakePlayer noPlayer;
    noPlayer.running = false;
    platform::player::PlayerScope player(noPlayer);
    benchmark::Initialize(&argc, argv);
    if (!twoFileSystems)
        benchmark::RegisterBenchmark("no second file system", [](benchmark::State &s) { s.SkipWithError("skipped"); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (seconds.count("within"))
        std::printf("move of 1,000 files of 1 MB within one file system: %.3f s (goal < %.0f s)\n", seconds["within"],
                    kWithinGoalSeconds);
    for (const char *way : {"disk to tmpfs", "tmpfs to disk"}) {
        if (!seconds.count(way))
            continue;
        std::printf("move of 1,000 files of 1 MB across file systems, %s: %.2f s, %.2f x a plain copy and sync of "
                    "%.2f s (goal <= %.0f x)\n",
                    way, seconds[way], seconds[way] / seconds[std::string(way) + " plain"],
                    seconds[std::string(way) + " plain"], kAcrossGoalRatio);
    }
    return 0;
}
