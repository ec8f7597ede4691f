// A collection of a million songs: the catalogue of 1,000,000 generated rows
// (no MP3 files), made once per run in a temporary folder, and every job a
// user with such a collection waits for, each beside a reference that does
// the same work plainly:
//   - Tunedeck started to a usable window, on an X server this benchmark
//     starts, timed and its memory read from /proc; the reference is a plain
//     Qt program showing a tree of the same nodes read with SQLite; Browser,
//     which shows the same tree, started beside it with Tunedeck as its
//     reference;
//   - the tree with every grouping, at 100,000 and 1,000,000 rows (time per
//     node, memory per node); the reference is a QStandardItemModel of the
//     same nodes;
//   - "By Title" opened, and a search for two rare words, beside SQLite
//     answering the same rows;
//   - Listwright /a (peak memory beside libxlsxwriter alone writing the rows);
//   - Upgrade (beside the sqlite3 command line copying the same tables).
// Each figure is measured in a process of its own, so that one's memory does
// not weigh on the next; this program starts itself for the in-process ones.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QLineEdit>
#include <QLabel>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xlsxwriter.h>

#include "catalogue/node_keys.h"
#include "catalogue/tree_builder.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/frmSearch.h"
#include "catalogue/ui/frmSearchOptions.h"
#include "db/adoclass.h"
#include "platform/ado/connection.h"
#include "platform/ado/textrules.h"
#include "platform/dialogs.h"
#include "platform/ui/keyed_list.h"
#include "platform/ui/keyed_tree.h"
#include "shell/ui/suite_dialogs.h"
#include "support/generated_catalogue.h"
#include "support/private_display.h"
#include "support/process_memory.h"
#include "upgrade/form1.h"

namespace {

constexpr int kSmall = 100000;
constexpr int kLarge = 1000000;
// Rounds of the start-ups, taken in turns.
constexpr int kStartUpRounds = 3;
// Two words of no generated name, given to one title in 3,000.
const QString kRareWords = QStringLiteral("zephyr quokka");
const char kMarkRare[] = "UPDATE MP3s SET Title = Title || ' Zephyr Quokka' WHERE rowid % 3000 = 0";
const QString kPlainTitle = QStringLiteral("Plain tree");

// ---------------------------------------------------------------- memory

long ownKb(const QByteArray &field)
{
    return processMemoryKb(QStringLiteral("self"), field);
}

// The CPU ticks a process has used so far; -1 when it is gone.
long long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

double mb(long kb)
{
    return kb / 1024.0;
}

// ---------------------------------------------------------------- plain tree

// The nodes of the tree as a plain Qt program would show them: a
// QStandardItemModel filled from SQLite's own answers (its ASCII NOCASE), each
// node with its text, its picture and its key as data.
qint64 plainTree(const QString &file, QStandardItemModel &model)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    QPixmap closedPicture(16, 16), openPicture(16, 16);
    closedPicture.fill(Qt::darkYellow);
    openPicture.fill(Qt::yellow);
    const QIcon closed(closedPicture);
    qint64 nodes = 0;
    auto item = [&](QStandardItem *parent, QChar prefix, const QString &text) {
        auto *node = new QStandardItem(closed, text);
        node->setData(prefix + text.toUpper(), Qt::UserRole);
        parent->appendRow(node);
        ++nodes;
        return node;
    };
    auto each = [&](const char *sql, const std::function<void(sqlite3_stmt *)> &row) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                row(stmt);
        }
        sqlite3_finalize(stmt);
    };
    auto text = [](sqlite3_stmt *stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    QStandardItem *root = item(model.invisibleRootItem(), u' ', QStringLiteral("MP3"));
    auto values = [&](const char *caption, QChar prefix, const char *sql, bool letters) {
        QStandardItem *group = item(root, u' ', QString::fromLatin1(caption));
        QStandardItem *letterGroup = letters ? item(group, u' ', QStringLiteral("First letter")) : nullptr;
        QString previous;
        each(sql, [&](sqlite3_stmt *stmt) {
            const QString value = text(stmt, 0);
            if (letterGroup && value.left(1).toUpper() != previous) {
                previous = value.left(1).toUpper();
                item(letterGroup, prefix, previous);
            }
            item(group, prefix, value);
        });
    };
    values("By Title", u'@', "SELECT DISTINCT trim(Title) FROM MP3s WHERE trim(Title) <> '' ORDER BY 1", true);
    values("By Artist", u'#', "SELECT DISTINCT trim(Artist) FROM MP3s WHERE trim(Artist) <> '' ORDER BY 1", true);
    values("By Album", u'~', "SELECT DISTINCT trim(Album) FROM MP3s WHERE trim(Album) <> '' ORDER BY 1", false);
    {
        QStandardItem *group = item(root, u' ', QStringLiteral("By Artist & Album"));
        QStandardItem *artist = nullptr;
        QString previous;
        each("SELECT DISTINCT trim(Artist), trim(Album) FROM MP3s WHERE trim(Artist) <> '' ORDER BY 1, 2",
             [&](sqlite3_stmt *stmt) {
                 const QString name = text(stmt, 0);
                 if (!artist || name.compare(previous, Qt::CaseInsensitive) != 0) {
                     artist = item(group, u'$', name);
                     previous = name;
                 }
                 if (const QString album = text(stmt, 1); !album.isEmpty())
                     item(artist, u'\u00C7', album);
             });
    }
    values("By Year", u'?', "SELECT DISTINCT trim(Year) FROM MP3s WHERE trim(Year) <> '' ORDER BY 1", false);
    values("By CD", u'(', "SELECT CDDescription FROM CDs ORDER BY CDDescription", false);
    values("By Comment", u'!', "SELECT DISTINCT trim(Comment) FROM MP3s WHERE trim(Comment) <> '' ORDER BY 1", false);
    values("By Genre", u'\u00A1', "SELECT DISTINCT trim(Genre) FROM MP3s WHERE trim(Genre) <> '' ORDER BY 1", false);
    {
        QStandardItem *group = item(root, u' ', QStringLiteral("By Path"));
        QString previous;
        each("SELECT Path FROM MP3s ORDER BY Path", [&](sqlite3_stmt *stmt) {
            const QString path = text(stmt, 0);
            const QString folder = path.left(path.lastIndexOf(u'/') + 1);
            if (folder == previous)
                return;
            previous = folder;
            item(group, u'\u00BF', folder.section(u'/', -2, -2));
        });
    }
    values("PlayLists", u'&', "SELECT List_Name FROM Lists ORDER BY List_Name", false);
    sqlite3_close(db);
    return nodes;
}

// ---------------------------------------------------------------- children

// What a child reports on its one line: numbers by name.
void report(std::initializer_list<std::pair<const char *, double>> figures)
{
    std::printf("RESULT");
    for (const auto &[name, value] : figures)
        std::printf(" %s=%.3f", name, value);
    std::printf("\n");
    std::fflush(stdout);
}

// The tree with every grouping, in memory, built by the catalogue's builder.
int childTree(const QString &home)
{
    qputenv("TUNEKIT_HOME", QFile::encodeName(home));
    ADOclass ADO;
    SetADOFields(ADO);
    platform::KeyedTreeModel tree;
    std::array<bool, kGroupFieldCount> on;
    on.fill(true);
    TreeBuilder builder(ADO, tree, TunedeckTreeLayout(on));
    const long before = ownKb("VmRSS:");
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    if (!builder.LoadTreeView())
        return 1;
    const double seconds = t.nsecsElapsed() / 1e9;
    report({{"nodes", tree.count()}, {"seconds", seconds}, {"before", double(before)},
            {"after", double(ownKb("VmRSS:"))}, {"peak", double(ownKb("VmHWM:"))}});
    return 0;
}

// The plain model of the same nodes, in memory.
int childPlainModel(const QString &file)
{
    QStandardItemModel model;
    const long before = ownKb("VmRSS:");
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    const qint64 nodes = plainTree(file, model);
    const double seconds = t.nsecsElapsed() / 1e9;
    report({{"nodes", double(nodes)}, {"seconds", seconds}, {"before", double(before)},
            {"after", double(ownKb("VmRSS:"))}, {"peak", double(ownKb("VmHWM:"))}});
    return nodes > 0 ? 0 : 1;
}

// The plain program: a window with the plain tree, until it is ended.
int childPlainWindow(const QString &file)
{
    QMainWindow window;
    window.setWindowTitle(kPlainTitle);
    auto *view = new QTreeView(&window);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    auto *model = new QStandardItemModel(&window);
    plainTree(file, *model);
    view->setModel(model);
    view->expand(model->index(0, 0));
    window.setCentralWidget(view);
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}

// "By Title" opened in the catalogue window's browsing (tree and list), and a
// search for two rare words through the search window.
int childBrowse(const QString &home)
{
    qputenv("TUNEKIT_HOME", QFile::encodeName(home));
    ADOclass ADO;
    SetADOFields(ADO);
    platform::ImageMap images;
    QPixmap p(16, 16);
    p.fill(Qt::darkYellow);
    for (const char *key : {"MP3", "closed", "open", "M3U", "CD"})
        images.insert(QString::fromLatin1(key), QIcon(p));
    platform::KeyedTreeView TV;
    platform::KeyedListView LV;
    QLineEdit WEPath;
    QLabel picture;
    std::array<bool, kGroupFieldCount> on;
    on.fill(false);
    on[size_t(GroupField::Title)] = true;
    Browsing browsing(ADO, BrowsingControls{TV, LV, WEPath, &picture, &images}, TunedeckTreeLayout(on));
    browsing.tree.LoadTreeView();
    TV.resize(400, 600);
    LV.resize(900, 600);
    TV.show();
    LV.show();
    QCoreApplication::processEvents();
    const QString byTitle = GroupKey(GroupField::Title);
    TV.selectNode(byTitle);
    QElapsedTimer t;
    t.start();
    browsing.activation.TV_NodeClick(byTitle);
    QCoreApplication::processEvents();
    const double titleSeconds = t.nsecsElapsed() / 1e9;
    const int titleRows = LV.rows().count();

    frmSearch search(ADO, browsing, &images);
    search.show();
    frmSearchOptions &o = *search.Options;
    for (SearchField f : {SearchField::Title, SearchField::Artist, SearchField::Album, SearchField::Comment,
                          SearchField::Genre, SearchField::Path})
        o.chkField[int(f)]->setChecked(true);
    o.txtToFind->setText(kRareWords);
    o.cmbType->setCurrentIndex(int(SearchType::AllWords));
    QCoreApplication::processEvents();
    t.restart();
    o.cmdSearch_Click();
    QCoreApplication::processEvents();
    const double searchSeconds = t.nsecsElapsed() / 1e9;
    report({{"titleSeconds", titleSeconds}, {"titleRows", double(titleRows)}, {"searchSeconds", searchSeconds},
            {"searchRows", double(search.ListView->rows().count())}});
    return 0;
}

// SQLite alone answering what "By Title" and the search answer: every row in
// title order, and the rows holding both words in any of the six fields.
int childSqlite(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || ado::installTextRules(db) != SQLITE_OK)
        return 1;
    auto timed = [db](const char *sql, int *rows) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt *stmt = nullptr;
        *rows = 0;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    sqlite3_column_text(stmt, c);
                ++*rows;
            }
        }
        sqlite3_finalize(stmt);
        return t.nsecsElapsed() / 1e9;
    };
    int titleRows = 0, searchRows = 0;
    const double title = timed("SELECT * FROM MP3s ORDER BY Title", &titleRows);
    QByteArray where;
    for (const char *word : {"zephyr", "quokka"}) {
        QByteArray any;
        for (const char *field : {"Title", "Artist", "Album", "Comment", "Genre", "Path"})
            any += QByteArray(any.isEmpty() ? "" : " OR ") + field + " LIKE '%" + word + "%'";
        where += QByteArray(where.isEmpty() ? "" : " AND ") + '(' + any + ')';
    }
    sqlite3_close(db);
    // The search beside SQLite's own LIKE (ASCII case folding), as a plain program has it.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double search = timed(("SELECT * FROM MP3s WHERE " + where).constData(), &searchRows);
    sqlite3_close(db);
    report({{"titleSeconds", title}, {"titleRows", double(titleRows)}, {"searchSeconds", search},
            {"searchRows", double(searchRows)}});
    return 0;
}

// libxlsxwriter alone writing the rows Listwright lists, in its constant-memory mode.
int childWorkbook(const QString &file, const QString &target)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || ado::installTextRules(db) != SQLITE_OK)
        return 1;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(target).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT Artist, Title, Album, Year, Genre FROM MP3s ORDER BY Artist, Title", -1, &stmt,
                       nullptr);
    lxw_row_t row = 0;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c) {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            worksheet_write_string(sheet, row, lxw_col_t(c), text ? text : "", nullptr);
        }
        ++row;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

// Upgrade as the program runs it, its window offscreen.
int childUpgrade(const QString &folder)
{
    QApplication::setApplicationName(QStringLiteral("Upgrade"));
    platform::DialogsScope dialogs(suiteDialogs());
    qputenv("TUNEKIT_HOME", QFile::encodeName(folder));
    Form1 form;
    return form.Form_Load(QStringLiteral("1.6.31")) == UpgradeRun::End::Upgraded ? 0 : 1;
}

// ---------------------------------------------------------------- the parent

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
    QMap<QString, double> figures;
};

// Runs a program to its end (at most `limit` seconds): its time, its peak
// memory and the figures it reports.
Run runToEnd(const QString &program, const QStringList &arguments, const QProcessEnvironment &env, int limit = 600)
{
    Run run;
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const QString &key : env.keys())
            qputenv(key.toLocal8Bit().constData(), env.value(key).toLocal8Bit());
        QList<QByteArray> args{QFile::encodeName(program)};
        for (const QString &a : arguments)
            args << a.toLocal8Bit();
        std::vector<char *> argv;
        for (QByteArray &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return run;
    // The peak is read from /proc while the child runs its program: the
    // kernel's own account of a child (ru_maxrss), like /proc before the
    // program starts, counts the copy of this process it was until then.
    int status = 0;
    const QString id = QString::number(pid);
    QByteArray commandLine = QFile::encodeName(program) + '\0';
    for (const QString &a : arguments)
        commandLine += a.toLocal8Bit() + '\0';
    bool started = false;
    for (int waited = 0; waited < limit * 100; ++waited) {
        if (!started) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            started = cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == commandLine;
        }
        if (started)
            run.peakKb = std::max(run.peakKb, processMemoryKb(id, "VmHWM:"));
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.seconds = t.nsecsElapsed() / 1e9;
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return run;
}

// A child of this program whose one line of figures is read back.
Run runChild(const QStringList &arguments, const QString &outputFile, int limit = 600)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TUNEKIT_MILLION_OUT"), outputFile);
    Run run = runToEnd(QCoreApplication::applicationFilePath(), arguments, env, limit);
    QFile out(outputFile);
    if (out.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : out.readAll().split('\n')) {
            if (!line.startsWith("RESULT"))
                continue;
            for (const QByteArray &pair : line.mid(6).trimmed().split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                if (kv.size() == 2)
                    run.figures.insert(QString::fromLatin1(kv[0]), kv[1].toDouble());
            }
        }
    }
    return run;
}

// The largest width among the visible windows of `pid` named `title`.
int visibleWidth(qint64 pid, const QString &title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                                             u'^' + title + u'$'});
    if (!search.waitForFinished(5000))
        return 0;
    int widest = 0;
    for (const QByteArray &id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::fromLatin1(id.trimmed())});
        if (!geometry.waitForFinished(5000))
            continue;
        const QByteArray text = geometry.readAllStandardOutput();
        const qsizetype at = text.indexOf("Geometry: ");
        if (at >= 0)
            widest = std::max(widest, text.mid(at + 10).split('x').value(0).toInt());
    }
    return widest;
}

struct StartUp {
    bool ok = false;
    double seconds = 0;
    long idleKb = 0, peakKb = 0;
};

// Starts a program and times it to a usable window: its window named `title`
// shown, wider than `minWidth`, and the program idle (no CPU time used for
// 300 ms); the time is the moment it went idle. The program is then ended.
StartUp startToWindow(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                      const QString &title, int minWidth)
{
    StartUp s;
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start(program, arguments);
    if (!child.waitForStarted(10000))
        return s;
    const qint64 pid = child.processId();
    bool shown = false;
    long long ticks = -1;
    double idleSince = 0;
    for (int step = 0; step < 6000 && child.state() == QProcess::Running; ++step) { // at most some 120 s
        const double now = t.nsecsElapsed() / 1e9;
        if (!shown) {
            shown = visibleWidth(pid, title) > minWidth;
        } else {
            const long long nowTicks = cpuTicks(pid);
            if (nowTicks != ticks) {
                ticks = nowTicks;
                idleSince = now;
            } else if (now - idleSince >= 0.3) {
                s.ok = true;
                s.seconds = idleSince;
                s.idleKb = processMemoryKb(QString::number(pid), "VmRSS:");
                s.peakKb = processMemoryKb(QString::number(pid), "VmHWM:");
                break;
            }
        }
        child.waitForFinished(20);
    }
    child.terminate();
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(10000);
    }
    return s;
}

// The middle of some numbers; 0 when there are none.
double middle(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// The line of a start-up beside its reference, with the goals as ratios of
// the reference's time and idle memory. Each round sets the program beside
// the reference timed in that round; the middle of those ratios counts, so a
// machine busy for a while weighs on none.
void printStartUp(const char *name, const std::vector<StartUp> &runs, const char *referenceName,
                  const std::vector<StartUp> &references, double timeGoal, double memoryGoal)
{
    std::vector<double> seconds, idle, peak, referenceSeconds, referenceIdle, timeRatio, memoryRatio;
    for (size_t i = 0; i < std::min(runs.size(), references.size()); ++i) {
        const StartUp &s = runs[i], &r = references[i];
        if (!s.ok || !r.ok)
            continue;
        seconds.push_back(s.seconds);
        idle.push_back(mb(s.idleKb));
        peak.push_back(mb(s.peakKb));
        referenceSeconds.push_back(r.seconds);
        referenceIdle.push_back(mb(r.idleKb));
        timeRatio.push_back(s.seconds / r.seconds);
        memoryRatio.push_back(double(s.idleKb) / r.idleKb);
    }
    if (seconds.empty()) {
        std::printf("start-up: no round with a usable window of both %s and %s\n", name, referenceName);
        return;
    }
    std::printf("%s start-up, 1,000,000 songs: %.1f s, %.0f MB idle, %.0f MB peak (%s: %.1f s, %.0f MB idle; "
                "goal <= %.1fx time: %.2fx, <= %.1fx memory: %.2fx; middle of %zu rounds)\n",
                name, middle(seconds), middle(idle), middle(peak), referenceName, middle(referenceSeconds),
                middle(referenceIdle), timeGoal, middle(timeRatio), memoryGoal, middle(memoryRatio), seconds.size());
}

// A folder that is a program folder holding the generated catalogue: every
// shipped file linked, the catalogue its own.
bool makeProgramFolder(const QString &folder, const QString &catalogue)
{
    QDir().mkpath(folder);
    const QDir bin(QStringLiteral(TUNEKIT_BIN_DIR));
    for (const QString &name : bin.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("MP3s.mdb"))
            QFile::link(bin.filePath(name), folder + u'/' + name);
    }
    return QFile::copy(catalogue, folder + QStringLiteral("/MP3s.mdb"));
}

bool makeCatalogue(const QString &file, int rows, QString *error)
{
    if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file)) {
        *error = QStringLiteral("no catalogue to copy");
        return false;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    GeneratedCatalogueOptions options;
    options.rows = rows;
    if (!generateCatalogue(file, options, nullptr, error))
        return false;
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error e = c.Open();
    if (!e)
        e = c.Execute(QString::fromLatin1(kMarkRare));
    c.Close();
    ado::closeIdleDatabases();
    if (e)
        *error = e.Description;
    return !e;
}

QString thousands(qint64 n)
{
    QString s = QString::number(n);
    for (qsizetype at = s.size() - 3; at > 0; at -= 3)
        s.insert(at, u',');
    return s;
}

// TUNEKIT_MILLION_ONLY names the sections to run ("tree", "startup",
// "browse", "listwright", "upgrade", separated by commas); unset runs all.
// TUNEKIT_MILLION_KEEP keeps the generated catalogues and program folders
// for a look afterwards (a profile, say): their folder is printed.
bool wanted(const char *section)
{
    const QString only = qEnvironmentVariable("TUNEKIT_MILLION_ONLY");
    return only.isEmpty() || only.split(u',', Qt::SkipEmptyParts).contains(QLatin1String(section));
}

int parent()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    if (qEnvironmentVariableIsSet("TUNEKIT_MILLION_KEEP")) {
        dir.setAutoRemove(false);
        std::printf("generated catalogues kept in %s\n", qPrintable(root));
    }
    QString error;
    QElapsedTimer made;
    made.start();
    const QString small = root + QStringLiteral("/small.mdb"), large = root + QStringLiteral("/large.mdb");
    if (!makeCatalogue(small, kSmall, &error) || !makeCatalogue(large, kLarge, &error)) {
        std::printf("bench_million: the catalogues could not be made: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("catalogues of 100,000 and 1,000,000 generated rows made in %.1f s\n", made.nsecsElapsed() / 1e9);
    const QString homeSmall = root + QStringLiteral("/home-small"), homeLarge = root + QStringLiteral("/home-large");
    if (!makeProgramFolder(homeSmall, small) || !makeProgramFolder(homeLarge, large)) {
        std::printf("bench_million: the program folders could not be made\n");
        return 1;
    }
    const QString out = root + QStringLiteral("/child.txt");
    std::fflush(stdout);

    // The tree, at both sizes, and the plain model of the large one.
    if (wanted("tree")) {
        const Run treeSmall = runChild({QStringLiteral("--child"), QStringLiteral("tree"), homeSmall}, out);
        const Run treeLarge = runChild({QStringLiteral("--child"), QStringLiteral("tree"), homeLarge}, out);
        const Run plainModel = runChild({QStringLiteral("--child"), QStringLiteral("plain-model"), large}, out);
        if (treeSmall.ok && treeLarge.ok && plainModel.ok) {
            auto grown = [](const Run &r) { return double(r.figures.value(QStringLiteral("after")) - r.figures.value(QStringLiteral("before"))); };
            const double nodes = treeLarge.figures.value(QStringLiteral("nodes"));
            const double plainNodes = plainModel.figures.value(QStringLiteral("nodes"));
            std::printf("tree build, every grouping, 1,000,000 songs (%s nodes): %.2f s, +%.0f MB, %.0f bytes a node, "
                        "peak +%.0f MB (plain Qt model of %s nodes: %.2f s, +%.0f MB; goal <= 1.2x memory: %.2fx)\n",
                        qPrintable(thousands(qint64(nodes))), treeLarge.figures.value(QStringLiteral("seconds")),
                        mb(long(grown(treeLarge))), grown(treeLarge) * 1024 / nodes,
                        mb(long(treeLarge.figures.value(QStringLiteral("peak")) - treeLarge.figures.value(QStringLiteral("before")))),
                        qPrintable(thousands(qint64(plainNodes))), plainModel.figures.value(QStringLiteral("seconds")),
                        mb(long(grown(plainModel))), grown(treeLarge) / grown(plainModel));
            const double perSmall = treeSmall.figures.value(QStringLiteral("seconds")) * 1e6 / treeSmall.figures.value(QStringLiteral("nodes"));
            const double perLarge = treeLarge.figures.value(QStringLiteral("seconds")) * 1e6 / nodes;
            std::printf("tree build time per node: %.2f us at 100,000 songs (%s nodes), %.2f us at 1,000,000 "
                        "(goal: flat, <= 1.25x: %.2fx)\n",
                        perSmall, qPrintable(thousands(qint64(treeSmall.figures.value(QStringLiteral("nodes"))))), perLarge,
                        perLarge / perSmall);
        } else {
            std::printf("tree build: a child failed (ours at 100,000: %d, at 1,000,000: %d, plain: %d)\n", treeSmall.ok,
                        treeLarge.ok, plainModel.ok);
        }
        std::fflush(stdout);
    }

    // Start-up, on an X server of our own.
    if (wanted("startup")) {
        testing_support::PrivateDisplay display;
        if (!display.started()) {
            std::printf("start-up: no X server: %s\n", qPrintable(display.failure()));
        } else {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("TUNEKIT_HOME"), homeLarge);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
            env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
            // The three in turns, each timed in every round.
            std::array<std::vector<StartUp>, 3> rounds;
            for (int round = 0; round < kStartUpRounds; ++round) {
                rounds[0].push_back(startToWindow(QCoreApplication::applicationFilePath(),
                                                  {QStringLiteral("--child"), QStringLiteral("plain-window"), large},
                                                  env, kPlainTitle, 0));
                rounds[1].push_back(startToWindow(QStringLiteral(TUNEKIT_BIN_DIR "/Tunedeck"), {}, env,
                                                  QStringLiteral("Tunedeck"), 520));
                rounds[2].push_back(startToWindow(QStringLiteral(TUNEKIT_BIN_DIR "/Browser"), {}, env,
                                                  QStringLiteral("Shelfview"), 200));
                std::printf("start-up round %d: plain Qt tree %.1f s, Tunedeck %.1f s, Browser %.1f s\n", round + 1,
                            rounds[0].back().seconds, rounds[1].back().seconds, rounds[2].back().seconds);
                std::fflush(stdout);
            }
            printStartUp("Tunedeck", rounds[1], "plain Qt tree", rounds[0], 0.5, 0.8);
            printStartUp("Browser", rounds[2], "Tunedeck", rounds[1], 1.1, 1.1);
        }
        std::fflush(stdout);
    }

    // "By Title" and the search, beside SQLite alone.
    if (wanted("browse")) {
        const Run browse = runChild({QStringLiteral("--child"), QStringLiteral("browse"), homeLarge}, out);
        const Run bare = runChild({QStringLiteral("--child"), QStringLiteral("sqlite"), large}, out);
        if (browse.ok && bare.ok) {
            const auto &b = browse.figures;
            const auto &s = bare.figures;
            std::printf("\"By Title\" opened, 1,000,000 songs, %s rows listed: %.2f s (SQLite's own ORDER BY Title over "
                        "every row: %.2f s; goal <= 1.5x: %.2fx)\n",
                        qPrintable(thousands(qint64(b.value(QStringLiteral("titleRows"))))), b.value(QStringLiteral("titleSeconds")),
                        s.value(QStringLiteral("titleSeconds")), b.value(QStringLiteral("titleSeconds")) / s.value(QStringLiteral("titleSeconds")));
            std::printf("search, two rare words in six fields, 1,000,000 songs, %s rows: %.2f s (SQLite's own LIKE, %s rows: "
                        "%.2f s; goal <= 1.5x: %.2fx)\n",
                        qPrintable(thousands(qint64(b.value(QStringLiteral("searchRows"))))), b.value(QStringLiteral("searchSeconds")),
                        qPrintable(thousands(qint64(s.value(QStringLiteral("searchRows"))))), s.value(QStringLiteral("searchSeconds")),
                        b.value(QStringLiteral("searchSeconds")) / s.value(QStringLiteral("searchSeconds")));
        } else {
            std::printf("\"By Title\" and search: a child failed (ours: %d, SQLite: %d)\n", browse.ok, bare.ok);
        }
        std::fflush(stdout);
    }

    // Listwright /a, beside libxlsxwriter alone.
    if (wanted("listwright")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TUNEKIT_HOME"), homeLarge);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run listwright = runToEnd(QStringLiteral(TUNEKIT_BIN_DIR "/Listwright"), {QStringLiteral("/a")}, env);
        const Run workbook = runChild({QStringLiteral("--child"), QStringLiteral("workbook"), large,
                                       root + QStringLiteral("/alone.xlsx")},
                                      out);
        if (listwright.ok && workbook.ok)
            std::printf("Listwright /a, 1,000,000 songs: %.1f s, %.0f MB peak (libxlsxwriter alone writing the rows: "
                        "%.1f s, %.1f MB; goal < 150 MB)\n",
                        listwright.seconds, mb(listwright.peakKb), workbook.seconds, mb(workbook.peakKb));
        else
            std::printf("Listwright /a: did not end well (Listwright: %d, libxlsxwriter: %d)\n", listwright.ok, workbook.ok);
    }
    std::fflush(stdout);

    // Upgrade, beside the sqlite3 command line copying the same tables.
    if (wanted("upgrade")) {
        const QString folder = root + QStringLiteral("/upgrade");
        QDir().mkpath(folder);
        QFile::copy(large, folder + QStringLiteral("/MP3s.mdb"));
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/To Upgrade.mdb"), folder + QStringLiteral("/To Upgrade.mdb"));
        QFile::setPermissions(folder + QStringLiteral("/To Upgrade.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        const QString copy = root + QStringLiteral("/copy.mdb");
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/To Upgrade.mdb"), copy);
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const Run upgrade = runChild({QStringLiteral("--child"), QStringLiteral("upgrade"), folder}, out);
        const QString sql = QStringLiteral("ATTACH '%1' AS old; BEGIN; INSERT INTO MP3s SELECT * FROM old.MP3s; "
                                           "INSERT INTO CDs SELECT * FROM old.CDs; INSERT INTO Lists SELECT * FROM old.Lists; "
                                           "COMMIT;")
                                .arg(large);
        const Run cli = runToEnd(QStringLiteral("/usr/bin/sqlite3"), {copy, sql}, QProcessEnvironment());
        if (upgrade.ok && cli.ok)
            std::printf("Upgrade, 1,000,000 songs: %.1f s, %.0f MB peak (sqlite3 command line's copy of the tables: "
                        "%.1f s, %.0f MB; goal <= 2.5x time: %.2fx, < 200 MB)\n",
                        upgrade.seconds, mb(upgrade.peakKb), cli.seconds, mb(cli.peakKb), upgrade.seconds / cli.seconds);
        else
            std::printf("Upgrade: did not end well (Upgrade: %d, sqlite3: %d)\n", upgrade.ok, cli.ok);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    const bool child = args.value(0) == QLatin1String("--child");
    const QString mode = args.value(1);
    if (!child || mode != QLatin1String("plain-window"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!child)
        return parent();
    // A child's figures go to the file its parent names.
    if (const QString out = qEnvironmentVariable("TUNEKIT_MILLION_OUT"); !out.isEmpty())
        std::freopen(QFile::encodeName(out).constData(), "w", stdout);
    int status = 2;
    if (mode == QLatin1String("tree"))
        status = childTree(args.value(2));
    else if (mode == QLatin1String("plain-model"))
        status = childPlainModel(args.value(2));
    else if (mode == QLatin1String("plain-window"))
        status = childPlainWindow(args.value(2));
    else if (mode == QLatin1String("browse"))
        status = childBrowse(args.value(2));
    else if (mode == QLatin1String("sqlite"))
        status = childSqlite(args.value(2));
    else if (mode == QLatin1String("workbook"))
        status = childWorkbook(args.value(2), args.value(3));
    else if (mode == QLatin1String("upgrade"))
        status = childUpgrade(args.value(2));
    ado::closeIdleDatabases();
    std::fflush(stdout);
    return status;
}
