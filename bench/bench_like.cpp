// The search window's any-words statement for a two-word search over Title,
// Artist, Album, Comment, Genre and Path: twelve LIKE tests per row, on a
// generated catalogue of 100,000 rows. Timed on the catalogue as the programs
// open it (LIKE ignores case over all of Unicode), against SQLite's own LIKE
// (a connection without the programs' rules, ASCII letters only) on a
// catalogue of ASCII text, and against the bare scan of the rows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

#include "platform/ado/textrules.h"
#include "support/generated_catalogue.h"
#include "support/temp_home.h"

namespace {

constexpr int kRows = 100000;
const char *const kWordA = "%velvet%"; // a word of some titles and albums
const char *const kWordB = "%quartz%"; // a word of none: every test runs

const char *const kAnyWords = "SELECT * FROM MP3s WHERE (Title LIKE ? OR Title LIKE ? OR Artist LIKE ? OR "
                              "Artist LIKE ? OR Album LIKE ? OR Album LIKE ? OR Comment LIKE ? OR Comment LIKE ? OR "
                              "Genre LIKE ? OR Genre LIKE ? OR Path LIKE ? OR Path LIKE ?)";
// The same rows and fields visited, nothing compared.
const char *const kBareScan = "SELECT * FROM MP3s WHERE (Title IS NULL OR Artist IS NULL OR Album IS NULL OR "
                              "Comment IS NULL OR Genre IS NULL OR Path IS NULL)";

// The fastest run of each figure, in seconds, and the rows it found.
struct Figure {
    double seconds = 1e9;
    long long rows = 0;
};
std::map<std::string, Figure> g_figures;

class Catalogues {
public:
    // The generated catalogue, with or without letters outside ASCII.
    QString file(bool accents)
    {
        QString &made = files_[accents];
        if (made.isEmpty()) {
            const QString file = dir_.path() + (accents ? QStringLiteral("/accents.mdb") : QStringLiteral("/ascii.mdb"));
            QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file);
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            GeneratedCatalogueOptions options;
            options.rows = kRows;
            options.accents = accents;
            QString error;
            if (!generateCatalogue(file, options, nullptr, &error))
                std::fprintf(stderr, "bench_like: %s\n", qPrintable(error));
            made = file;
        }
        return made;
    }

private:
    QTemporaryDir dir_;
    std::map<bool, QString> files_;
};

Catalogues *catalogues = nullptr;

// One statement on a handle of its own, the programs' text rules installed
// or not.
class Run {
public:
    Run(const std::string &figure, bool accents, bool ourRules, const char *sql) : figure_(figure)
    {
        const QByteArray file = QFile::encodeName(catalogues->file(accents));
        if (sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || (ourRules && ado::installTextRules(db_) != SQLITE_OK)
            || sqlite3_exec(db_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return;
        }
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt_); ++i)
            sqlite3_bind_text(stmt_, i, i % 2 ? kWordA : kWordB, -1, SQLITE_STATIC);
    }
    ~Run()
    {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    const std::string &error() const { return error_; }

    // Steps through every row found; keeps the fastest time.
    double once()
    {
        QElapsedTimer timer;
        timer.start();
        long long rows = 0;
        while (sqlite3_step(stmt_) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(stmt_);
        const double seconds = timer.nsecsElapsed() / 1e9;
        Figure &best = g_figures[figure_];
        if (seconds < best.seconds)
            best = {seconds, rows};
        return seconds;
    }

private:
    std::string figure_;
    std::string error_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *stmt_ = nullptr;
};

// The four statements take turns in every iteration, so that whatever else
// the machine does weighs on each alike.
void BM_AnyWords(benchmark::State &state)
{
    Run runs[] = {{"scan", true, true, kBareScan},
                  {"ours", true, true, kAnyWords},
                  {"ours ascii", false, true, kAnyWords},
                  {"sqlite ascii", false, false, kAnyWords}};
    for (const Run &r : runs) {
        if (!r.error().empty()) {
            state.SkipWithError(r.error().c_str());
            return;
        }
    }
    for (auto _ : state) {
        double seconds = 0;
        for (Run &r : runs)
            seconds += r.once();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_AnyWords)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Catalogues made;
    catalogues = &made;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ms = [](const std::string &figure) { return g_figures[figure].seconds * 1000; };
    if (g_figures.count("ours"))
        std::printf("any-words search, 2 words over 6 fields, 100,000 rows: %.1f ms, %lld rows found (goal < 80 ms)\n",
                    ms("ours"), g_figures["ours"].rows);
    if (g_figures.count("ours ascii") && g_figures.count("sqlite ascii"))
        std::printf("the same on ASCII text: %.1f ms against SQLite's own LIKE %.1f ms: %.2f times (goal <= 1.2)\n",
                    ms("ours ascii"), ms("sqlite ascii"), ms("ours ascii") / ms("sqlite ascii"));
    if (g_figures.count("scan"))
        std::printf("bare scan of the 100,000 rows (the six fields, nothing compared): %.1f ms\n", ms("scan"));
    return 0;
}
