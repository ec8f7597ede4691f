// The catalogue scan's two statements, one ExecuteSQL call each, outside any
// transaction: the SEL_ByPath existence test with an exact path and AddMP3,
// on generated catalogues of 1,000 to 100,000 rows. The cost per call must
// stay flat as the catalogue grows (the lookup goes through the Path index).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <vector>

#include "db/adoclass.h"
#include "db/likepattern.h"
#include "platform/ado/connection.h"
#include "support/generated_catalogue.h"
#include "support/temp_home.h"

namespace {

// Runs stored statements through ADOclass against catalogues that one Catalogues object makes once
// per size and shares between the benchmarks. main must set the catalogues pointer before
// useCatalogue is called, which points TUNEKIT_HOME at the folder of one size and then prepares
// the ADOclass. The lookups are registered ahead of the inserts, so they meet each catalogue
// before it grows. BM_SelByPath leaves its best rate per size in g_lookups, from which main prints
// the rates and their spread.
QString pathOf(int i)
{
    return QStringLiteral("/music/Artist %1/Album %2/%3 - Song %4.mp3").arg(i % 997).arg(i % 31).arg(i % 97).arg(i);
}

// The values stand in the order AddMP3 takes them, with the path eighth. Artist and album use the
// same remainders as pathOf, so row and path agree for the same i.
QVariantList rowOf(int i, const QString &path)
{
    return {QStringLiteral("Song %1").arg(i), QStringLiteral("Artist %1").arg(i % 997),
            QStringLiteral("Album %1").arg(i % 31), QStringLiteral("1999"), QStringLiteral("comment"),
            QStringLiteral("Rock"), QString(), path, QStringLiteral("<NULL>"), 0};
}

// Lookups per second at each catalogue size.
std::map<int, double> g_lookups;

// One program folder per catalogue size, made once, with the paths of its rows.
class Catalogues {
public:
    // Answers a known size from folders_. A failed generation is reported once and its folder
    // still noted, so it is not tried again.
    QString folderFor(int rows)
    {
        if (auto it = folders_.find(rows); it != folders_.end())
            return it->second;
        const QString folder = root_.path() + QStringLiteral("/n%1").arg(rows);
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/MP3s.mdb");
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        GeneratedCatalogueOptions options;
        options.rows = rows;
        QString error;
        if (!generateCatalogue(file, options, &paths_[rows], &error))
            std::fprintf(stderr, "bench_db: %s\n", qPrintable(error));
        folders_[rows] = folder;
        return folder;
    }
    // folderFor is called for its side effect of filling paths_. The reference stays valid when
    // other sizes are added, because std::map does not move its elements.
    const QStringList &pathsOf(int rows)
    {
        folderFor(rows);
        return paths_[rows];
    }

private:
    QTemporaryDir root_;
    std::map<int, QString> folders_;
    std::map<int, QStringList> paths_;
};

Catalogues *catalogues = nullptr;

// The first call for a size generates the whole catalogue, so it belongs before any timed loop.
void useCatalogue(ADOclass &ADO, int rows)
{
    qputenv("TUNEKIT_HOME", QFile::encodeName(catalogues->folderFor(rows)));
    SetADOFields(ADO);
}

void BM_SelByPath(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ADOclass ADO;
    useCatalogue(ADO, rows);
    // The patterns are made before the clock runs: only the call is measured.
    const QStringList &paths = catalogues->pathsOf(rows);
    // Gives 1,000, 10,000 and 20,000 different lookups for the three sizes.
    const int distinct = std::min(rows, 20000);
    std::vector<Parametros> lookups;
    lookups.reserve(size_t(distinct));
    // 7919 shares no factor with the sizes used, so no path repeats within them and neighbours lie
    // far apart: at 1,000 rows the indexes go 0, 919, 838, 757.
    for (int i = 0; i < distinct; ++i)
        lookups.emplace_back(QVariantList{EscapeLike(paths[int((i * 7919LL) % rows)]), QStringLiteral("·")});
    size_t i = 0;
    // This clock gives the rate for g_lookups. The library may call the function several times
    // while it seeks its iteration count, and a run of 1,000 iterations or fewer is left out of
    // that rate.
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                                           lookups[i++ % lookups.size()], QStringLiteral("?"));
        // A lookup that finds no row counts as a failure too, since its time would not be that of
        // a hit.
        if (!ADO.SQLSucceded || !r.recordset() || r.recordset()->RecordCount() < 1) {
            state.SkipWithError(qPrintable(QStringLiteral("lookup failed: ") + ADO.Reason));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // The best of the repetitions: other work on the machine only slows a run.
    if (state.iterations() > 1000)
        g_lookups[rows] = std::max(g_lookups[rows], state.iterations() / (timer.nsecsElapsed() / 1e9));
}

void BM_AddMP3(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ADOclass ADO;
    useCatalogue(ADO, rows);
    // Static, so that later runs and other sizes go on with new numbers: the first call makes
    // 1000000 to 1019999, the next starts at 1020000.
    static int added = 0;
    std::vector<Parametros> files;
    files.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        const int n = 1000000 + added++;
        files.emplace_back(rowOf(n, pathOf(n)));
    }
    size_t i = 0;
    // Nothing removes the inserted rows, so a later run on the same size starts with a larger
    // catalogue.
    for (auto _ : state) {
        ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert, files[i++ % files.size()],
                       QStringLiteral("?"));
        if (!ADO.SQLSucceded) {
            state.SkipWithError(qPrintable(QStringLiteral("insert failed: ") + ADO.Reason));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SelByPath)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
// Real time includes waiting for the disk, which processor time would leave out.
BENCHMARK(BM_AddMP3)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void printPlan()
{
    ADOclass ADO;
    useCatalogue(ADO, 100000);
    const ado::RecordsetPtr sql =
        ADO.ExecuteSQL(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = 'SEL_ByPath'"), SQLSelect).recordset();
    // The statement's text comes through ADOclass, but its plan is asked for on a separate
    // connection to the same database.
    ado::Connection c;
    c.ConnectionString = ADO.GetStringConnection();
    ado::RecordsetPtr plan;
    // Open and Execute answer true on failure, and the tests run left to right, so nothing is
    // executed without an open connection and a statement. The path is "/music/Artist 381/Album
    // 7/26 - Song 12345.mp3"; EXPLAIN QUERY PLAN does not run the lookup itself.
    if (c.Open() || !sql || c.Execute(QStringLiteral("EXPLAIN QUERY PLAN ") + sql->Value(0).toString(),
                                      {EscapeLike(pathOf(12345)), QStringLiteral("·")}, &plan)) {
        std::printf("query plan of SEL_ByPath: not available\n");
        return;
    }
    std::printf("query plan of SEL_ByPath with an exact path:\n");
    for (; !plan->Eof(); plan->MoveNext())
        std::printf("  %s\n", qPrintable(plan->Value(QStringLiteral("detail")).toString()));
}

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    QCoreApplication app(argc, argv); // ExecuteSQL yields to the event loop, as in the programs
    benchmark::Initialize(&argc, argv);
    Catalogues made;
    catalogues = &made;
    printPlan();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_lookups.empty()) {
        QStringList sizes;
        for (const auto &[rows, perSecond] : g_lookups)
            sizes << QStringLiteral("%1 rows %2/s").arg(QLocale(QLocale::English).toString(rows),
                                                       QLocale(QLocale::English).toString(qRound(perSecond)));
        // Needs at least one entry, as both iterators are dereferenced below. Rates of 60,000 and
        // 75,000 print as 1.25 times.
        const auto [least, most] = std::minmax_element(g_lookups.begin(), g_lookups.end(),
                                                       [](const auto &a, const auto &b) { return a.second < b.second; });
        std::printf("exact path lookups (SEL_ByPath): %s; slowest %.2f times the fastest "
                    "(goal >= 56,000/s at every size, flat)\n",
                    qPrintable(sizes.join(QLatin1String(", "))), most->second / least->second);
    }
    // Comes before the return, while the temporary folder of made still exists.
    ado::closeIdleDatabases();
    return 0;
}
