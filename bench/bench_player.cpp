// The catalogue window's player poll and playlist refresh against the fake
// Audacious service on a private bus, a song playing: one tick with 10 and
// with 10,000 playlist entries (and whether any tick had the whole list
// written), the 30-second refresh of 10,000 entries, and, for a player that
// stops answering, the longest tick and how often such a tick comes back.
// The fake runs in a process of its own, as the player does; stopping that
// process (SIGSTOP) is a player that stops answering.
#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <csignal>
#include <QElapsedTimer>
#include <QFile>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "catalogue/ui/catalogue_player.h"
#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/player/dbus_player.h"
#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "shell/app_settings.h"
#include "support/catalogue_fixture.h"
#include "support/fake_services.h"
#include "support/mp3_builder.h"
#include "support/ms_reporter.h"
#include "support/private_bus.h"
#include "support/temp_home.h"

namespace {

using testing_support::AudaciousState;
using testing_support::FakeAudacious;

constexpr double kTickGoalMs = 5;
constexpr double kRefreshGoalMs = 500;

const QString kAudaciousName = QStringLiteral("org.atheme.audacious");
const QString kServe = QStringLiteral("--serve-fake-audacious");

// The child process: Audacious's fake on the bus at `address`, with
// `entries` songs on its playlist, the first one (`song`) playing.
int serveFakeAudacious(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QDBusConnection bus = QDBusConnection::connectToBus(args.value(2), QStringLiteral("fake-audacious"));
    auto *fake = new FakeAudacious;
    const int entries = args.value(3).toInt();
    fake->with([&](AudaciousState &s) {
        s.uris << QUrl::fromLocalFile(args.value(4)).toString(QUrl::FullyEncoded);
        for (int i = 1; i < entries; ++i)
            s.uris << QStringLiteral("file:///music/Artist%20%1/Song%20%2.mp3").arg(i / 10).arg(i);
        for (int i = 0; i < entries; ++i) {
            s.titles << QStringLiteral("Song %1").arg(i);
            s.seconds << 180;
        }
        s.status = QStringLiteral("playing");
        s.position = 0;
        s.time = 83600;
    });
    if (!bus.registerObject(QStringLiteral("/org/atheme/audacious"), fake, QDBusConnection::ExportAllSlots)
        || !bus.registerService(kAudaciousName))
        return 1;
    return app.exec();
}

// Everything the poll needs: a program folder and catalogue, the catalogue
// window, the player folder, and Audacious's fake in a child process on a
// bus of the benchmark's own.
class Setting {
public:
    Setting() : client_(bus_.connect(QStringLiteral("client")))
    {
        testing_support::freshCatalogue(home_);
        SetADOFields(ado_);
        settings_ = ReadAppSettings();
        folder_ = home_.path() + QStringLiteral("/player/");
        platform::registry::setValue(platform::registry::Hive::ClassesRoot,
                                     QString::fromUtf16(platform::player::kPlayCommandKey), {},
                                     u'"' + folder_ + QStringLiteral("audacious\" \"%1\""));
        song_ = home_.write(QStringLiteral("music/playing.mp3"),
                            testing_support::ID3v2TagBuilder(3)
                                    .text("TPE1", QStringLiteral("Artist"))
                                    .text("TIT2", QStringLiteral("Playing"))
                                    .bytes()
                                + testing_support::mpegFrames(testing_support::mpegHeader(), 417, 4));
        remote_ = std::make_unique<platform::player::DBusPlayer>(client_);
        scope_ = std::make_unique<platform::player::PlayerScope>(*remote_);
        window_ = std::make_unique<frmMain>(ado_, settings_);
    }
    ~Setting()
    {
        stopServing();
        window_.reset();
        scope_.reset();
        remote_.reset();
        ado::closeIdleDatabases();
    }

    bool connected() const { return !bus_.address().isEmpty() && client_.isConnected(); }
    CataloguePlayer &player() { return window_->Player(); }
    QString playlistFile() const { return folder_ + QStringLiteral("WINAMP.m3u"); }

    // The player runs with `entries` songs on its playlist, the first playing.
    bool serve(int entries)
    {
        if (entries == entries_ && fake_.state() == QProcess::Running)
            return true;
        stopServing();
        fake_.start(QCoreApplication::applicationFilePath(),
                    {kServe, bus_.address(), QString::number(entries), song_});
        entries_ = entries;
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            if (testing_support::PrivateBus::hasOwner(client_, kAudaciousName))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // The player's process stops (or goes on): it no longer answers.
    void freeze(bool frozen) { ::kill(pid_t(fake_.processId()), frozen ? SIGSTOP : SIGCONT); }

private:
    void stopServing()
    {
        if (fake_.state() == QProcess::NotRunning)
            return;
        freeze(false);
        fake_.kill();
        fake_.waitForFinished(5000);
    }

    testing_support::TempHome home_;
    testing_support::PrivateBus bus_;
    QDBusConnection client_;
    QProcess fake_;
    int entries_ = 0;
    std::unique_ptr<platform::player::DBusPlayer> remote_;
    std::unique_ptr<platform::player::PlayerScope> scope_;
    ADOclass ado_;
    AppSettings settings_;
    std::unique_ptr<frmMain> window_;
    QString folder_;
    QString song_;
};

Setting *setting = nullptr;
std::map<int, double> g_longestTick;
int g_listWrites = 0;

void BM_PollTick(benchmark::State &state)
{
    const int entries = int(state.range(0));
    if (!setting->serve(entries)) {
        state.SkipWithError("the fake Audacious did not come up");
        return;
    }
    CataloguePlayer &player = setting->player();
    player.tmr_Playing_Timer(); // the song is new once
    QFile::remove(setting->playlistFile());
    double longest = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        player.tmr_Playing_Timer();
        longest = std::max(longest, t.nsecsElapsed() / 1e6);
    }
    if (QFile::exists(setting->playlistFile()))
        ++g_listWrites;
    g_longestTick[entries] = std::max(g_longestTick[entries], longest);
}

void BM_RefreshList(benchmark::State &state)
{
    if (!setting->serve(int(state.range(0)))) {
        state.SkipWithError("the fake Audacious did not come up");
        return;
    }
    CataloguePlayer &player = setting->player();
    player.tmrRefreshList_Timer(); // the player's titles and lengths learnt once
    for (auto _ : state)
        player.tmrRefreshList_Timer();
    if (!QFile::exists(setting->playlistFile()))
        state.SkipWithError("the playlist was not written");
}

BENCHMARK(BM_PollTick)->ArgName("entries")->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RefreshList)->ArgName("entries")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);


struct SilentRun {
    double longestMs = 0;
    std::vector<double> longTicksAt; // seconds from the start of the silence
    int ticks = 0;
};

// The player stops answering (its process is stopped) while the poll ticks
// every 250 ms for `seconds`.
SilentRun pollASilentPlayer(int seconds)
{
    SilentRun run;
    if (!setting->serve(10))
        return run;
    CataloguePlayer &player = setting->player();
    player.tmr_Playing_Timer();
    setting->freeze(true);
    QElapsedTimer since;
    since.start();
    QElapsedTimer tick;
    while (since.elapsed() < seconds * 1000) {
        tick.start();
        player.tmr_Playing_Timer();
        const double ms = tick.nsecsElapsed() / 1e6;
        ++run.ticks;
        run.longestMs = std::max(run.longestMs, ms);
        if (ms > 100)
            run.longTicksAt.push_back(since.elapsed() / 1000.0);
        QThread::msleep(ms < CataloguePlayer::kPollMs ? CataloguePlayer::kPollMs - ulong(ms) : 0);
    }
    setting->freeze(false);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == kServe)
        return serveFakeAudacious(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setting made;
    if (!made.connected()) {
        std::fprintf(stderr, "bench_player: no private bus\n");
        return 1;
    }
    setting = &made;
    MsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const SilentRun silent = pollASilentPlayer(16);

    for (int entries : {10, 10000}) {
        const std::string name = "BM_PollTick/entries:" + std::to_string(entries) + "/min_time:1.000/real_time";
        if (reporter.ms.count(name))
            std::printf("poll tick, a song playing, %d playlist entries: %.3f ms, longest %.3f ms (goal <= %.0f ms)\n",
                        entries, reporter.ms[name], g_longestTick[entries], kTickGoalMs);
    }
    std::printf("poll runs that had the whole playlist written: %d (goal 0)\n", g_listWrites);
    const std::string refresh = "BM_RefreshList/entries:10000/min_time:2.000/real_time";
    if (reporter.ms.count(refresh))
        std::printf("30 s playlist refresh, 10000 entries: %.1f ms (goal <= %.0f ms)\n", reporter.ms[refresh], kRefreshGoalMs);
    double gap = 0; // the shortest time between two long ticks
    for (size_t i = 1; i < silent.longTicksAt.size(); ++i) {
        const double d = silent.longTicksAt[i] - silent.longTicksAt[i - 1];
        gap = i == 1 ? d : std::min(gap, d);
    }
    std::printf("player that stops answering: longest tick %.0f ms (goal about 1000 ms); %zu such ticks in %d s, "
                "at least %.1f s apart (goal once per 5 s at most)\n",
                silent.longestMs, silent.longTicksAt.size(), 16, silent.longTicksAt.size() > 1 ? gap : 0.0);
    return 0;
}
