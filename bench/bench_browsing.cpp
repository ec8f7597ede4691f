// Browsing a generated catalogue of 100,000 rows (about 8,000 artists, 10,000
// albums, 2,000 folders, 50 CDs, 20 playlists) in the catalogue window,
// offscreen: the tree built with every grouping on (and the memory it takes
// at its peak), an artist node opened and its list filled, a list of 10,000
// rows filled, and one letter typed into the address bar.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmmain.h"
#include "catalogue/ui/list_view_fill.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/app_settings.h"
#include "support/application_main.h"
#include "support/generated_catalogue.h"
#include "support/process_memory.h"

namespace {

// Keeps one catalogue window alive for a whole run and times single user steps on it. The first
// call of world() copies, fills and opens the catalogue; later benchmarks share that World. Each
// one clocks its step by hand, with a round of the event loop inside the clock where drawing
// belongs to the step, and leaves its mean in g for main to print. Order matters: BM_TreeBuild
// leaves a full tree behind, and BM_ArtistNode and BM_AddressLetter need one to find their nodes.
constexpr int kRows = 100000;

// The field is named with its colon, as in "VmRSS:".
long memoryKb(const QByteArray &field)
{
    return processMemoryKb(QStringLiteral("self"), field);
}

// The catalogue window as the program shows it, on the generated catalogue.
struct World {
    // Members are destroyed in reverse order: the window goes before the settings and ADO it was
    // given, and the folder is removed last.
    QTemporaryDir home;
    ADOclass ADO;
    AppSettings settings;
    std::unique_ptr<frmMain> window;
    // These three are borrowed from the window and stay null when the constructor returns early.
    platform::KeyedTreeView *TV = nullptr;
    platform::KeyedListView *LV = nullptr;
    Browsing *browsing = nullptr;
    QString error;

    World()
    {
        const QString file = home.path() + QStringLiteral("/MP3s.mdb");
        // Both variables must be set before SetADOFields and ReadAppSettings run below.
        qputenv("TUNEKIT_HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file)) {
            error = QStringLiteral("no catalogue to copy");
            return;
        }
        // QFile::copy carries the permissions over, so a copy of a read-only file could not be
        // filled without this.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        GeneratedCatalogueOptions shape;
        shape.rows = kRows;
        shape.playlistFolder = home.path() + QStringLiteral("/lists");
        if (!generateCatalogue(file, shape, nullptr, &error))
            return;
        SetADOFields(ADO);
        settings = ReadAppSettings();
        settings.LoadGroup.fill(true);
        window = std::make_unique<frmMain>(ADO, settings);
        window->setWebStyle(true);
        window->TV->show();
        window->LV->show();
        window->TBAddress->show();
        window->resize(1100, 750);
        window->show();
        QCoreApplication::processEvents();
        TV = window->TV;
        LV = window->LV;
        browsing = &window->Browse();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<World> g_world;

// Builds the World on the first call only. One whose constructor stopped early is kept too and not
// tried again, so callers test error or window before they touch the views.
World &world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

// Means in milliseconds and sizes in kilobytes; a figure stays 0 when its benchmark did not
// finish.
struct Figures {
    double treeMs = 0, artistMs = 0, listMs = 0, letterMs = 0;
    long treePeakKb = 0, treeRssBeforeKb = 0;
    qint32 nodes = 0, listRows = 0;
} g;

// Takes the cost of making the World on itself. One iteration is enough, since a second call would
// only return the same object.
void BM_Setup(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(world().error);
}
BENCHMARK(BM_Setup)->Iterations(1);

void BM_TreeBuild(benchmark::State &state)
{
    World &w = world();
    if (!w.error.isEmpty()) {
        state.SkipWithError(qPrintable(w.error));
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // The old tree is dropped before the clock starts and before the memory is read, so
        // neither figure includes it.
        w.TV->nodes().clear();
        QCoreApplication::processEvents();
        const long before = memoryKb("VmRSS:");
        // Sets the peak back to the present size; otherwise VmHWM would still show the highest
        // point of the setup.
        const bool reset = resetPeakMemory();
        QElapsedTimer t;
        t.start();
        w.window->LoadTreeView(QString());
        QCoreApplication::processEvents(); // the view takes the new tree
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        // Only the first build counts for memory: later ones may start with pages the earlier tree
        // left resident, which would raise the base.
        if (reset && runs == 1) {
            g.treeRssBeforeKb = before;
            g.treePeakKb = memoryKb("VmHWM:");
        }
    }
    g.treeMs = total / runs;
    g.nodes = w.TV->nodes().count();
    state.counters["nodes"] = g.nodes;
}
BENCHMARK(BM_TreeBuild)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opens a node as a click in the tree does and answers how long it took.
double openNode(World &w, const QString &key)
{
    // Selecting happens outside the clock; the click handler and the drawing are what is timed.
    w.TV->selectNode(key);
    QElapsedTimer t;
    t.start();
    w.browsing->activation.TV_NodeClick(key);
    QCoreApplication::processEvents(); // the list is drawn
    return t.nsecsElapsed() / 1e6;
}

void BM_ArtistNode(benchmark::State &state)
{
    World &w = world();
    // A missing window means the World failed; a missing root means no tree was built.
    if (!w.window || !w.TV->nodes().contains(kRootKey)) {
        state.SkipWithError("no tree");
        return;
    }
    double total = 0;
    int runs = 0;
    const std::vector<platform::TreeNode *> &artists = w.TV->nodes().node(QStringLiteral("ByArtist"))->children;
    // The index steps by 397 and wraps over size minus one, with 1 added, so child 0 is never
    // taken and at least two children are needed. With 8,001 children the picks are 1, 398, 795
    // and so on.
    for (auto _ : state) {
        // A different artist each time, so no answer is reused.
        const QString key = artists[size_t(1 + (runs * 397) % int(artists.size() - 1))]->key;
        const double ms = openNode(w, key);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        // File rows have keys that start with a slash. An empty list would otherwise pass as a
        // very fast one.
        if (w.LV->rows().count() < 1 || !w.LV->rows().rowKey(0).startsWith(u'/')) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 listed no files").arg(key)));
            return;
        }
    }
    g.artistMs = total / runs;
}
BENCHMARK(BM_ArtistNode)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_List10000(benchmark::State &state)
{
    World &w = world();
    if (!w.window) {
        state.SkipWithError("no catalogue");
        return;
    }
    // The query runs once, before the clock, so only the filling of the list is measured.
    const SQLResult rows = w.ADO.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s WHERE rowid <= 10000 ORDER BY [Title]"),
                                            SQLSelect);
    if (!rows.recordset() || rows.recordset()->RecordCount() != 10000) {
        state.SkipWithError("no 10,000 rows");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        FillOptions options;
        options.labels = CDLabelSource(w.browsing->tree.CDLabels());
        QElapsedTimer t;
        t.start();
        FillListView(*w.LV, rows.recordset().get(), w.browsing->state.ListFillCount, options);
        QCoreApplication::processEvents(); // the list is drawn
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        FillListView(*w.LV, nullptr, w.browsing->state.ListFillCount); // emptied in between
    }
    g.listMs = total / runs;
    g.listRows = 10000;
}
BENCHMARK(BM_List10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddressLetter(benchmark::State &state)
{
    World &w = world();
    if (!w.window || !w.TV->nodes().contains(kRootKey)) {
        state.SkipWithError("no tree");
        return;
    }
    double total = 0;
    int runs = 0;
    // A title's path, all but its last letter typed; the letter is the one timed.
    const platform::TreeNode *title = w.TV->nodes().node(QStringLiteral("ByTitle"))->children.at(5000);
    const QString path = w.TV->nodes().fullPath(title);
    // A path ending in "Song" is set as far as "Son", and "g" is sent as the key press.
    const QString typed = path.chopped(1);
    const QString letter = path.right(1);
    for (auto _ : state) {
        w.window->WEPath->setText(typed);
        w.window->WEPath->setCursorPosition(int(typed.size()));
        // The line edit inserts the event's text, so the fixed key code does not matter.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QElapsedTimer t;
        t.start();
        // sendEvent returns after the handlers have run, so no event round is needed here;
        // repainting that is merely scheduled is not counted.
        QApplication::sendEvent(w.window->WEPath, &press);
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        if (!w.window->WEPath->text().startsWith(path, Qt::CaseInsensitive)) {
            state.SkipWithError(qPrintable(QStringLiteral("not completed: ") + w.window->WEPath->text()));
            return;
        }
    }
    g.letterMs = total / runs;
}
BENCHMARK(BM_AddressLetter)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInApplication(argc, argv, [] {
        // Widgets must be destroyed while the application object exists; left to itself, this
        // static pointer would be cleared only after main returns.
        g_world.reset();
        std::printf("tree build, every grouping on, 100,000 rows (%d nodes): %.0f ms (goal < 1000 ms)\n", g.nodes, g.treeMs);
        // Still 0 when the peak could not be reset, and then there is nothing to print.
        if (g.treePeakKb > 0)
            std::printf("tree build peak memory: %.1f MB resident at its peak, %.1f MB above the process before it\n",
                        g.treePeakKb / 1024.0, (g.treePeakKb - g.treeRssBeforeKb) / 1024.0);
        std::printf("artist node opened and its list filled: %.1f ms (goal < 50 ms)\n", g.artistMs);
        std::printf("a list of %d rows filled: %.1f ms (goal < 200 ms)\n", g.listRows, g.listMs);
        std::printf("one letter typed in the address bar, completed: %.2f ms (goal < 20 ms)\n", g.letterMs);
    });
}
