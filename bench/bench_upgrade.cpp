// The upgrade of a large catalogue, as the program runs it (its window
// offscreen, the suite's dialogs installed): 100,000 rows on 2,000 CDs and
// 200 lists carried into a copy of the template, checked and swapped in. An
// old catalogue names its disks by label, so each label becomes a CDs row;
// a catalogue of the current schema keeps its CDs rows.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

#include "platform/ado/connection.h"
#include "platform/ado/textrules.h"
#include "platform/dialogs.h"
#include "shell/ui/suite_dialogs.h"
#include "upgrade/form1.h"
#include "support/temp_home.h"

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

} // namespace

int main(int argc, char **argv)
{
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
    return 0;
}
