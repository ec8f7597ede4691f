// The search window on a generated catalogue of 100,000 rows, offscreen, the
// cache warm: two words that a few hundred rows hold, Title, Artist, Album,
// Comment, Genre and Path ticked, in each type of search. Timed from the
// Search button until the window is ready to draw: the statement built and
// run, the results list filled, the status set. Beside it, the bare scan of
// the same rows through the same database object.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/search_statement.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "support/application_main.h"
#include "support/generated_catalogue.h"

namespace {

constexpr int kRows = 100000;
// Two words of no generated name, given to one title in 300 as a phrase.
const QString kWords = QStringLiteral("zephyr quokka");
const char *const kMark = "UPDATE MP3s SET Title = Title || ' Zephyr Quokka' WHERE rowid % 300 = 0";
// Every row read and its six fields looked at, nothing compared: none is missing.
const QString kBareScan = QStringLiteral("SELECT * FROM MP3s WHERE (Title IS NULL OR Artist IS NULL OR Album IS NULL OR "
                                         "Comment IS NULL OR Genre IS NULL OR Path IS NULL)");

struct World {
    QTemporaryDir home;
    ADOclass ADO;
    platform::ImageMap images;
    platform::KeyedTreeView TV;
    platform::KeyedListView LV;
    QLineEdit WEPath;
    QLabel picture;
    std::unique_ptr<Browsing> browsing;
    std::unique_ptr<frmSearch> search;
    QString error;

    World()
    {
        const QString file = home.path() + QStringLiteral("/MP3s.mdb");
        qputenv("TUNEKIT_HOME", QFile::encodeName(home.path()));
        if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file)) {
            error = QStringLiteral("no catalogue to copy");
            return;
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        GeneratedCatalogueOptions options;
        options.rows = kRows;
        if (!generateCatalogue(file, options, nullptr, &error))
            return;
        {
            ado::Connection c;
            c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
            ado::Error e = c.Open();
            if (!e)
                e = c.Execute(QString::fromLatin1(kMark));
            if (e) {
                error = e.Description;
                return;
            }
        }
        SetADOFields(ADO);
        QPixmap p(16, 16);
        p.fill(Qt::darkYellow);
        images.insert(QStringLiteral("MP3"), QIcon(p));
        std::array<bool, kGroupFieldCount> on;
        on.fill(false);
        browsing = std::make_unique<Browsing>(ADO, BrowsingControls{TV, LV, WEPath, &picture, &images},
                                              TunedeckTreeLayout(on));
        search = std::make_unique<frmSearch>(ADO, *browsing, &images);
        search->resize(900, 600);
        search->show();
        frmSearchOptions &o = *search->Options;
        for (SearchField f : {SearchField::Title, SearchField::Artist, SearchField::Album, SearchField::Comment,
                              SearchField::Genre, SearchField::Path})
            o.chkField[int(f)]->setChecked(true);
        o.txtToFind->setText(kWords);
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<World> g_world;

struct Figure {
    std::vector<double> ms;
    int rows = 0;
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    // The run least disturbed by whatever else the machine does.
    double fastest() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
};
std::map<int, Figure> g_types;      // by SearchType
std::map<int, Figure> g_statements; // the same statements run alone, nothing listed
Figure g_scan;

double searchOnce(World &w, SearchType type)
{
    w.search->Options->cmbType->setCurrentIndex(int(type));
    QCoreApplication::processEvents(); // the last results drawn before the clock starts
    QElapsedTimer t;
    t.start();
    w.search->Options->cmdSearch_Click();
    const double ms = t.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

// The search's statement through the database object and nothing else: the
// part of the figure that is the catalogue's to answer.
double statementOnce(World &w, SearchType type)
{
    const std::optional<ListQuery> q = BuildSearchStatement(w.search->Options->Fields(), type, kWords);
    QElapsedTimer t;
    t.start();
    const SQLResult r = w.ADO.ExecuteSQL(q->statement, SQLSelect, Parametros(q->values), QStringLiteral("?"));
    const double ms = t.nsecsElapsed() / 1e6;
    Figure &f = g_statements[int(type)];
    f.rows = r.recordset() ? int(r.recordset()->RecordCount()) : -1;
    f.ms.push_back(ms);
    return ms;
}

double scanOnce(World &w)
{
    QElapsedTimer t;
    t.start();
    const SQLResult r = w.ADO.ExecuteSQL(kBareScan, SQLSelect);
    const double ms = t.nsecsElapsed() / 1e6;
    g_scan.rows = r.recordset() ? int(r.recordset()->RecordCount()) : -1;
    return ms;
}

// The three types and the bare scan take turns in every iteration, so that
// whatever else the machine does weighs on each alike.
void BM_Search(benchmark::State &state)
{
    if (!g_world)
        g_world = std::make_unique<World>();
    World &w = *g_world;
    if (!w.error.isEmpty()) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    const SearchType types[] = {SearchType::AllWords, SearchType::ExactPhrase, SearchType::AnyWords};
    for (SearchType type : types) // the cache warmed
        searchOnce(w, type);
    scanOnce(w);
    for (auto _ : state) {
        double total = 0;
        for (SearchType type : types) {
            const double ms = searchOnce(w, type);
            Figure &f = g_types[int(type)];
            f.ms.push_back(ms);
            f.rows = w.search->ListView->rows().count();
            total += ms;
            total += statementOnce(w, type);
        }
        const double scan = scanOnce(w);
        g_scan.ms.push_back(scan);
        state.SetIterationTime((total + scan) / 1000);
    }
}
BENCHMARK(BM_Search)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv, [] {
        g_world.reset();
        const struct {
            SearchType type;
            const char *name;
            int goal;
        } lines[] = {{SearchType::AllWords, "all words", 50},
                     {SearchType::ExactPhrase, "exact phrase", 50},
                     {SearchType::AnyWords, "any words", 80}};
        for (const auto &l : lines) {
            const auto it = g_types.find(int(l.type));
            if (it == g_types.end())
                continue;
            std::printf("search, %s, 2 words over 6 fields, 100,000 rows, %d rows listed: statement and list fill %.1f ms "
                        "fastest, %.1f ms median (goal < %d ms)\n",
                        l.name, it->second.rows, it->second.fastest(), it->second.median(), l.goal);
            if (const auto st = g_statements.find(int(l.type)); st != g_statements.end())
                std::printf("  the same statement alone through the database object, nothing listed, %d rows read: %.1f ms fastest, %.1f ms median\n",
                            st->second.rows, st->second.fastest(), st->second.median());
        }
        if (!g_scan.ms.empty())
            std::printf("bare scan of the 100,000 rows (the six fields read, nothing compared, %d found): %.1f ms fastest, "
                        "%.1f ms median\n",
                        g_scan.rows, g_scan.fastest(), g_scan.median());
    });
}
