// Browsing a catalogue of 100,000 rows (about 8,000 artists, 10,000 albums,
// 2,000 folders, 50 CDs, 20 playlists) in the real controls, offscreen: the
// tree built with every grouping on (and the memory it takes at its peak),
// an artist node opened and its list filled, a node of 10,000 rows opened,
// and one letter typed into the address bar.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

#include "catalogue/browsing.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"

namespace {

constexpr int kRows = 100000;

// The catalogue's shape: ten tracks an album, 10,000 albums, 8,000 artists,
// five albums a folder in 2,000 folders, one album in twenty on one of 50
// CDs, one track in ten of the genre "Pop" (10,000 rows), 20 playlists.
bool generateCatalogue(const QString &file, const QString &playlistFolder, QString *error)
{
    static const char *const firstWords[] = {"Amber", "Blue",   "Crystal", "Dark",   "Electric", "Free",  "Golden",
                                             "High",  "Iron",   "Jade",    "Kind",   "Lonely",   "Moon",  "Night",
                                             "Open",  "Purple", "Quiet",   "Red",    "Silver",   "True",  "Under",
                                             "Velvet", "Wild",  "Xeno",    "Young",  "Zero"};
    static const char *const genres[] = {"Rock", "Jazz", "Blues", "Classical", "Folk", "Metal", "Soul", "Funk",
                                         "Reggae", "Punk", "Disco", "House", "Techno", "Ambient", "Country"};
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error e = c.Open();
    if (!e)
        e = c.BeginTrans();
    const QVariant none = QVariant::fromValue(nullptr);
    for (int i = 0; !e && i < kRows; ++i) {
        const int album = i / 10;
        const int artist = album % 8000;
        const QString artistName = QString::fromLatin1(firstWords[artist % 26]) + QStringLiteral(" Artist ")
                                   + QString::number(artist);
        const QString title = QString::fromLatin1(firstWords[(i * 7) % 26]) + QStringLiteral(" Song ")
                              + QString::number(i);
        const QString folder = QStringLiteral("/music/Folder %1/").arg(album % 2000);
        const QVariant cd = album % 20 == 0 ? QVariant(1 + (album / 20) % 50) : none;
        e = c.Execute(QStringLiteral("INSERT INTO MP3s VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)"),
                      {title, artistName, QStringLiteral("Album %1").arg(album), QString::number(1950 + album % 70),
                       album % 7 ? QStringLiteral("Comment %1").arg(album % 100) : QString(),
                       i % 10 == 0 ? QStringLiteral("Pop") : QString::fromLatin1(genres[album % 15]),
                       folder + title + QStringLiteral(".mp3"), cd});
    }
    for (int cd = 1; !e && cd <= 50; ++cd)
        e = c.Execute(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES (?, ?)"),
                      {QStringLiteral("CD%1").arg(cd), QStringLiteral("Disk number %1").arg(cd)});
    for (int list = 0; !e && list < 20; ++list) {
        const QString path = playlistFolder + QStringLiteral("/list%1.m3u").arg(list);
        QFile m3u(path);
        if (!m3u.open(QIODevice::WriteOnly))
            break;
        m3u.write("#EXTM3U\r\n");
        for (int n = 0; n < 50; ++n)
            m3u.write(QStringLiteral("#EXTINF:200,Song %1\r\n/music/Folder %2/Song %1.mp3\r\n").arg(n).arg(list).toUtf8());
        e = c.Execute(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), {QStringLiteral("Playlist %1").arg(list), path});
    }
    if (!e)
        e = c.CommitTrans();
    if (e && error)
        *error = e.Description;
    return !e;
}

// A memory figure of the process in kB ("VmHWM:" the peak since the last
// reset, "VmRSS:" the present use); -1 when it cannot be read.
long memoryKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts a new peak from the present use (Linux: "5" to clear_refs).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct World {
    QTemporaryDir home;
    ADOclass ADO;
    platform::ImageMap images;
    platform::KeyedTreeView TV;
    platform::KeyedListView LV;
    QLineEdit WEPath;
    QLabel picture;
    std::unique_ptr<Browsing> browsing;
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
        if (!generateCatalogue(file, home.path(), &error))
            return;
        SetADOFields(ADO);
        for (const char *key : {"closed", "open", "MP3", "M3U", "CD"}) {
            QPixmap p(16, 16);
            p.fill(Qt::darkYellow);
            images.insert(QString::fromLatin1(key), QIcon(p));
        }
        std::array<bool, kGroupFieldCount> on;
        on.fill(true);
        browsing = std::make_unique<Browsing>(ADO, BrowsingControls{TV, LV, WEPath, &picture, &images},
                                              TunedeckTreeLayout(on));
        TV.resize(300, 700);
        LV.resize(900, 700);
        TV.show();
        LV.show();
        WEPath.show();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<World> g_world;

World &world()
{
    if (!g_world)
        g_world = std::make_unique<World>();
    return *g_world;
}

struct Figures {
    double treeMs = 0, artistMs = 0, listMs = 0, letterMs = 0;
    long treePeakKb = 0, treeRssBeforeKb = 0;
    qint32 nodes = 0, listRows = 0;
} g;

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
        w.TV.nodes().clear();
        QCoreApplication::processEvents();
        const long before = memoryKb("VmRSS:");
        const bool reset = resetPeak();
        QElapsedTimer t;
        t.start();
        w.browsing->tree.LoadTreeView();
        QCoreApplication::processEvents(); // the view takes the new tree
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        if (reset && runs == 1) {
            g.treeRssBeforeKb = before;
            g.treePeakKb = memoryKb("VmHWM:");
        }
    }
    g.treeMs = total / runs;
    g.nodes = w.TV.nodes().count();
    state.counters["nodes"] = g.nodes;
}
BENCHMARK(BM_TreeBuild)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opens a node as a click in the tree does and answers how long it took.
double openNode(World &w, const QString &key)
{
    w.TV.selectNode(key);
    QElapsedTimer t;
    t.start();
    w.browsing->activation.TV_NodeClick(key);
    QCoreApplication::processEvents(); // the list is drawn
    return t.nsecsElapsed() / 1e6;
}

void BM_ArtistNode(benchmark::State &state)
{
    World &w = world();
    if (!w.browsing || !w.TV.nodes().contains(kRootKey)) {
        state.SkipWithError("no tree");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        // A different artist each time, so no answer is reused.
        const int artist = (runs * 397) % 8000;
        static const char *const words[] = {"AMBER", "BLUE", "CRYSTAL", "DARK", "ELECTRIC", "FREE", "GOLDEN", "HIGH",
                                            "IRON", "JADE", "KIND", "LONELY", "MOON", "NIGHT", "OPEN", "PURPLE",
                                            "QUIET", "RED", "SILVER", "TRUE", "UNDER", "VELVET", "WILD", "XENO",
                                            "YOUNG", "ZERO"};
        const QString key = QStringLiteral("#") + QString::fromLatin1(words[artist % 26]) + QStringLiteral(" ARTIST ")
                            + QString::number(artist);
        const double ms = openNode(w, key);
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        if (w.LV.rows().count() < 10) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 listed %2 rows").arg(key).arg(w.LV.rows().count())));
            return;
        }
    }
    g.artistMs = total / runs;
}
BENCHMARK(BM_ArtistNode)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_List10000(benchmark::State &state)
{
    World &w = world();
    if (!w.browsing || !w.TV.nodes().contains(kRootKey)) {
        state.SkipWithError("no tree");
        return;
    }
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        openNode(w, QStringLiteral("?1950")); // another, small list in between
        const double ms = openNode(w, QStringLiteral("¡POP"));
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
    }
    g.listMs = total / runs;
    g.listRows = w.LV.rows().count();
    state.counters["rows"] = g.listRows;
}
BENCHMARK(BM_List10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_AddressLetter(benchmark::State &state)
{
    World &w = world();
    if (!w.browsing || !w.TV.nodes().contains(kRootKey)) {
        state.SkipWithError("no tree");
        return;
    }
    double total = 0;
    int runs = 0;
    const QString typed = QStringLiteral("MP3\\By Title\\Silver Song 4");
    for (auto _ : state) {
        w.WEPath.setText(typed);
        w.WEPath.setCursorPosition(int(typed.size()));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(&w.WEPath, &press);
        const double ms = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000);
        total += ms;
        ++runs;
        if (!w.WEPath.text().startsWith(typed + u'2') || w.WEPath.selectedText().isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("not completed: ") + w.WEPath.text()));
            return;
        }
    }
    g.letterMs = total / runs;
}
BENCHMARK(BM_AddressLetter)->Iterations(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_world.reset();
    std::printf("tree build, every grouping on, 100,000 rows (%d nodes): %.0f ms (goal < 1000 ms)\n", g.nodes, g.treeMs);
    if (g.treePeakKb > 0)
        std::printf("tree build peak memory: %.1f MB resident at its peak, %.1f MB above the process before it\n",
                    g.treePeakKb / 1024.0, (g.treePeakKb - g.treeRssBeforeKb) / 1024.0);
    std::printf("artist node opened and its list filled: %.1f ms (goal < 50 ms)\n", g.artistMs);
    std::printf("a node of %d rows opened and its list filled: %.1f ms (goal < 200 ms)\n", g.listRows, g.listMs);
    std::printf("one letter typed in the address bar, completed: %.2f ms (goal < 20 ms)\n", g.letterMs);
    return 0;
}
