// The upgrade of a large catalogue, as the program runs it (its window
// offscreen, the suite's dialogs installed): 100,000 rows on 2,000 CDs and
// 200 lists carried into a copy of the template, checked and swapped in. An
// old catalogue names its disks by label, so each label becomes a CDs row;
// a catalogue of the current schema keeps its CDs rows.
//
// Then a collection of a million songs: the upgrade of a generated catalogue
// of 1,000,000 rows, run in a process of its own so that its peak memory is
// its own, beside the sqlite3 command line copying the same tables into a
// copy of the same template (the least such a copy can cost).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/generated_catalogue.h"

#include "platform/ado/connection.h"
#include "platform/ado/textrules.h"
#include "platform/dialogs.h"
#include "shell/ui/suite_dialogs.h"
#include "support/temp_home.h"
#include "upgrade/form1.h"

namespace {

constexpr int kRows = 100000;
constexpr int kCDs = 2000;
constexpr int kLists = 200;
constexpr double kGoalSeconds = 5.0;

bool exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "bench_upgrade: %s\n", message ? message : "?");
    sqlite3_free(message);
    return ok;
}

// A catalogue of either schema with the rows, CDs and lists of the figure.
bool makeCatalogue(const QString &file, bool currentSchema)
{
    if (currentSchema && !QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file))
        return false;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr)
                  == SQLITE_OK
              && ado::installTextRules(db) == SQLITE_OK && exec(db, "BEGIN");
    if (ok && !currentSchema)
        ok = exec(db, "CREATE TABLE MP3s (Title TEXT, Artist TEXT, Album TEXT, Year TEXT, Comment TEXT, Genre TEXT, "
                      "Lyrics TEXT, Path TEXT, Disk_Label TEXT, DuplicatedEntry SMALLINT);"
                      "CREATE TABLE Lists (List_Name TEXT, List_Path TEXT);");
    sqlite3_stmt *row = nullptr, *cd = nullptr, *list = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db, currentSchema ? "INSERT INTO MP3s VALUES (?1, ?2, ?3, '1999', 'comment', 'Rock', '', ?4, ?5)"
                                                 : "INSERT INTO MP3s VALUES (?1, ?2, ?3, '1999', 'comment', 'Rock', '', ?4, ?5, 0)",
                               -1, &row, nullptr)
                == SQLITE_OK
         && sqlite3_prepare_v2(db, "INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES (?1, ?2, ?2)", -1, &cd, nullptr)
                == (currentSchema ? SQLITE_OK : SQLITE_ERROR)
         && sqlite3_prepare_v2(db, "INSERT INTO Lists VALUES (?1, ?2)", -1, &list, nullptr) == SQLITE_OK;
    for (int i = 1; ok && currentSchema && i <= kCDs; ++i) {
        const QByteArray label = QStringLiteral("DISC %1").arg(i).toUtf8();
        sqlite3_bind_int(cd, 1, i);
        sqlite3_bind_text(cd, 2, label.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(cd) == SQLITE_DONE && sqlite3_reset(cd) == SQLITE_OK;
    }
    for (int i = 0; ok && i < kRows; ++i) {
        const QByteArray title = QStringLiteral("Song %1").arg(i).toUtf8();
        const QByteArray artist = QStringLiteral("Artist %1").arg(i % 997).toUtf8();
        const QByteArray album = QStringLiteral("Album %1").arg(i % 31).toUtf8();
        const QByteArray path = QStringLiteral("/music/Artist %1/Album %2/Song %3.mp3").arg(i % 997).arg(i % 31).arg(i).toUtf8();
        const int disk = i % kCDs + 1;
        const QByteArray label = QStringLiteral("DISC %1").arg(disk).toUtf8();
        sqlite3_bind_text(row, 1, title.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 2, artist.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 3, album.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(row, 4, path.constData(), -1, SQLITE_TRANSIENT);
        if (currentSchema)
            sqlite3_bind_int(row, 5, disk);
        else
            sqlite3_bind_text(row, 5, label.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(row) == SQLITE_DONE && sqlite3_reset(row) == SQLITE_OK;
    }
    for (int i = 0; ok && i < kLists; ++i) {
        const QByteArray name = QStringLiteral("List %1").arg(i).toUtf8();
        const QByteArray path = QStringLiteral("/music/lists/List %1.m3u").arg(i).toUtf8();
        sqlite3_bind_text(list, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(list, 2, path.constData(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(list) == SQLITE_DONE && sqlite3_reset(list) == SQLITE_OK;
    }
    sqlite3_finalize(row);
    sqlite3_finalize(cd);
    sqlite3_finalize(list);
    ok = ok && exec(db, "COMMIT");
    return sqlite3_close(db) == SQLITE_OK && ok;
}

QTemporaryDir *root = nullptr;
std::map<bool, QString> pristine;    // schema -> a catalogue made once
std::map<bool, double> bestSeconds;  // schema -> the fastest run

void BM_Upgrade(benchmark::State &state)
{
    const bool currentSchema = state.range(0) != 0;
    if (!pristine.count(currentSchema)) {
        const QString file = root->path() + (currentSchema ? QStringLiteral("/current.mdb") : QStringLiteral("/old.mdb"));
        if (!makeCatalogue(file, currentSchema)) {
            state.SkipWithError("the catalogue could not be made");
            return;
        }
        pristine[currentSchema] = file;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = root->path() + QStringLiteral("/run%1-%2").arg(currentSchema).arg(run++);
        QDir().mkpath(folder);
        QFile::copy(pristine[currentSchema], folder + QStringLiteral("/MP3s.mdb"));
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/To Upgrade.mdb"), folder + QStringLiteral("/To Upgrade.mdb"));
        QFile::setPermissions(folder + QStringLiteral("/To Upgrade.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        qputenv("TUNEKIT_HOME", QFile::encodeName(folder));
        QElapsedTimer took;
        state.ResumeTiming();

        took.start();
        Form1 form;
        const UpgradeRun::End end = form.Form_Load(QStringLiteral("1.6.31"));
        const double seconds = took.nsecsElapsed() / 1e9;

        state.PauseTiming();
        if (end != UpgradeRun::End::Upgraded) {
            state.SkipWithError("the upgrade did not swap");
            break;
        }
        bestSeconds[currentSchema] = bestSeconds.count(currentSchema) ? std::min(bestSeconds[currentSchema], seconds) : seconds;
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_Upgrade)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kMillion = 1000000;
constexpr double kGoalTimes = 2.5;   // the upgrade's time over the sqlite3 copy's
constexpr double kGoalPeakMb = 200;  // the upgrade's peak memory
// The argument that makes this program the upgrade's own process: it
// upgrades the program folder named next and ends.
constexpr const char *kUpgradeIn = "--upgrade-in";

// A program run in a process of its own from `folder`: whether it ended
// with 0, the seconds from its start to its end, its peak resident memory.
struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

ChildRun runChild(const QString &folder, const std::vector<QByteArray> &arguments)
{
    std::vector<char *> argv;
    for (const QByteArray &a : arguments)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    // Closed by the exec: until then the child is a copy of this process,
    // and its memory is this one's.
    int started[2];
    if (::pipe2(started, O_CLOEXEC) != 0)
        return {};
    QElapsedTimer took;
    took.start();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(where.constData()) == 0)
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(started[1]);
    char byte = 0;
    while (pid > 0 && ::read(started[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    ChildRun run;
    if (pid < 0)
        return run;
    // The peak of its own memory, which begins at its exec (the peak the
    // system keeps for a process counts the memory of this one, which it
    // started as): looked at every few milliseconds until it ends.
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    long peakKb = 0;
    int ended = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &ended, WNOHANG);
        if (done == pid || done < 0)
            break;
        QFile file(status);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    peakKb = std::max(peakKb, line.mid(6).trimmed().split(' ').value(0).toLong());
            }
        }
        ::usleep(5000);
    }
    run.seconds = took.nsecsElapsed() / 1e9;
    run.ok = WIFEXITED(ended) && WEXITSTATUS(ended) == 0;
    run.peakMb = peakKb / 1024.0;
    return run;
}

// A program folder holding a generated catalogue of `rows` rows and the
// shipped template; empty when it could not be made.
QString millionFolder(const QString &folder, int rows)
{
    QDir().mkpath(folder);
    const QString catalogue = folder + QStringLiteral("/MP3s.mdb");
    const QString templ = folder + QStringLiteral("/To Upgrade.mdb");
    if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), catalogue)
        || !QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/To Upgrade.mdb"), templ))
        return {};
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(templ, QFile::ReadOwner | QFile::WriteOwner);
    GeneratedCatalogueOptions options;
    options.rows = rows;
    QString error;
    if (!generateCatalogue(catalogue, options, nullptr, &error)) {
        std::fprintf(stderr, "bench_upgrade: %s\n", qPrintable(error));
        return {};
    }
    return folder;
}

void millionFigures()
{
    const QString pristine = millionFolder(root->path() + QStringLiteral("/million"), kMillion);
    if (pristine.isEmpty()) {
        std::printf("upgrade of 1,000,000 rows: the catalogue could not be made\n");
        return;
    }
    // Each run works on copies of the same files.
    auto copyOf = [&](const QString &name) {
        const QString folder = root->path() + u'/' + name;
        QDir().mkpath(folder);
        for (const QString &file : {QStringLiteral("MP3s.mdb"), QStringLiteral("To Upgrade.mdb")}) {
            QFile::copy(pristine + u'/' + file, folder + u'/' + file);
            QFile::setPermissions(folder + u'/' + file, QFile::ReadOwner | QFile::WriteOwner);
        }
        return folder;
    };

    const QString upgraded = copyOf(QStringLiteral("million-upgrade"));
    const ChildRun upgrade = runChild(upgraded, {QFile::encodeName(QCoreApplication::applicationFilePath()),
                                                 QByteArray(kUpgradeIn), QFile::encodeName(upgraded)});
    // The reference: the same tables copied into a copy of the template by
    // SQLite's own command line, in one transaction.
    const QString copied = copyOf(QStringLiteral("million-sqlite3"));
    QFile::copy(copied + QStringLiteral("/To Upgrade.mdb"), copied + QStringLiteral("/New MP3s.mdb"));
    const ChildRun reference =
        runChild(copied, {"sqlite3", "New MP3s.mdb",
                          "ATTACH 'MP3s.mdb' AS old; BEGIN; INSERT INTO main.CDs SELECT * FROM old.CDs; "
                          "INSERT INTO main.MP3s SELECT * FROM old.MP3s; INSERT INTO main.Lists SELECT * FROM old.Lists; "
                          "COMMIT;"});
    if (!upgrade.ok || !reference.ok) {
        std::printf("upgrade of 1,000,000 rows: %s did not finish\n", upgrade.ok ? "the sqlite3 copy" : "the upgrade");
        return;
    }
    std::printf("upgrade of a catalogue of 1,000,000 rows, carried and swapped: %.2f s, %.2f times the sqlite3 "
                "command line's copy of its tables (%.2f s) (goal <= %.1f times)\n",
                upgrade.seconds, upgrade.seconds / reference.seconds, reference.seconds, kGoalTimes);
    std::printf("upgrade of a catalogue of 1,000,000 rows, peak memory: %.0f MB (goal < %.0f MB; the sqlite3 "
                "copy: %.0f MB)\n",
                upgrade.peakMb, kGoalPeakMb, reference.peakMb);
    QDir(upgraded).removeRecursively();
    QDir(copied).removeRecursively();
}

// The upgrade's own process (see kUpgradeIn): the folder's catalogue upgraded.
int upgradeIn(int argc, char **argv)
{
    qputenv("TUNEKIT_HOME", argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Upgrade"));
    platform::DialogsScope dialogs(suiteDialogs());
    Form1 form;
    const bool upgraded = form.Form_Load(QStringLiteral("1.6.31")) == UpgradeRun::End::Upgraded;
    ado::closeIdleDatabases();
    return upgraded ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kUpgradeIn) == 0)
        return upgradeIn(argc, argv);
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Upgrade"));
    platform::DialogsScope dialogs(suiteDialogs());
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    root = &dir;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ado::closeIdleDatabases();
    const char *names[] = {"old catalogue (CDs by label)", "current catalogue (CDs kept)"};
    for (const auto &[currentSchema, seconds] : bestSeconds)
        std::printf("upgrade of %s, 100,000 rows, 2,000 CDs, 200 lists, carried and swapped: %.2f s (goal < %.0f s)\n",
                    names[currentSchema], seconds, kGoalSeconds);
    millionFigures();
    return 0;
}
