// Exporting 1,000 selected rows of 256 KB files with the progress shown,
// against a loop that copies the same files with the same safety: each copy
// read, written beside its target, synced and renamed into place.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "catalogue/ui/browsing_state.h"
#include "catalogue/ui/file_commands.h"
#include "db/adoclass.h"
#include "platform/dialogs.h"
#include "platform/ui/keyed_list.h"
#include "support/temp_home.h"

namespace {

// Runs the export command on a real list window and, in the same round, a plain copy loop over the
// same sources, so both meet like conditions. main sets the two folders and writes the source
// files before the benchmark starts. BenchDialogs answers the export's question for a folder
// without a user and counts messages, which mark the run as failed. The shortest time of each side
// goes into a global, and main prints their ratio.
constexpr int kFiles = 1000;
constexpr qint64 kFileBytes = 256 * 1024;
// Printed beside the result only; a slower export does not change the exit code.
constexpr double kGoalRatio = 1.25;

QString sourceFolder;
// Lies in the same temporary folder as the sources.
QString targetRoot;
double exportSeconds = 0;
double loopSeconds = 0;

// The export's folder is chosen by the benchmark; no message is expected.
class BenchDialogs final : public platform::Dialogs {
public:
    QString folder;
    // Never set back, so one message also fails the rounds after it.
    int messages = 0;
    // Answers at once, since a real message box would wait for a user.
    int messageBox(const QString &prompt, int, const QString &) override
    {
        ++messages;
        std::fprintf(stderr, "bench_export: %s\n", qPrintable(prompt));
        return platform::vbOK;
    }
    bool inputBox(const QString &, const QString &, const QString &, QString *) override { return false; }
    QStringList openFiles(const platform::FileRequest &) override { return {}; }
    QString saveFile(const platform::FileRequest &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return folder; }
};

// Writes the sources and flushes them at the end, so that their delayed writing does not fall into
// the timed rounds.
void makeFiles()
{
    QDir().mkpath(sourceFolder);
    QByteArray bytes(kFileBytes, '\0');
    // The product's low byte repeats every 256 bytes, and the shifted part changes it every 512:
    // byte 0 is 0, byte 512 is 1.
    for (qint64 i = 0; i < kFileBytes; ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    for (int i = 0; i < kFiles; ++i) {
        // Padding to four digits makes name order the same as number order.
        QFile f(sourceFolder + QStringLiteral("/Song %1.mp3").arg(i, 4, 10, QLatin1Char('0')));
        bytes[0] = char(i);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    ::sync();
}

// Returns the seconds for the copying alone; making the folder and listing the names come before
// the clock.
double plainLoop(const QString &to)
{
    QDir().mkpath(to);
    // Larger than a source file, so one read can take a whole file and the next returns 0.
    std::vector<char> buffer(1024 * 1024);
    const QStringList names = QDir(sourceFolder).entryList(QDir::Files, QDir::Name);
    QElapsedTimer took;
    took.start();
    for (const QString &name : names) {
        // The temporary file sits in the target folder because rename cannot cross file systems.
        const QByteArray temporary = QFile::encodeName(to + QStringLiteral("/.") + name + QStringLiteral(".part"));
        const int in = ::open(QFile::encodeName(sourceFolder + u'/' + name).constData(), O_RDONLY);
        // O_EXCL refuses an existing file, so the target folder has to be fresh in each round.
        const int out = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ssize_t n;
        while ((n = ::read(in, buffer.data(), buffer.size())) > 0)
            if (::write(out, buffer.data(), size_t(n)) != n)
                break;
        ::fsync(out);
        ::close(out);
        ::close(in);
        ::rename(temporary.constData(), QFile::encodeName(to + u'/' + name).constData());
    }
    return took.nsecsElapsed() / 1e9;
}

void BM_ExportAgainstPlainLoop(benchmark::State &state)
{
    // The export as the window runs it: its list, its bar and panels shown.
    QWidget window;
    // The window owns the layout and the widgets below and deletes them; files is declared later
    // and so goes first.
    auto *layout = new QVBoxLayout(&window);
    auto *list = new platform::KeyedListView(&window);
    auto *bar = new QProgressBar(&window);
    auto *playing = new QLabel(&window);
    auto *blank = new QLabel(&window);
    for (QWidget *w : std::initializer_list<QWidget *>{list, bar, playing, blank})
        layout->addWidget(w);
    list->setColumns({{QStringLiteral("Title"), QStringLiteral("Title"), 2400}, {QStringLiteral("Path"), QStringLiteral("Path"), 4000}});
    for (const QString &name : QDir(sourceFolder).entryList(QDir::Files, QDir::Name)) {
        const QString path = sourceFolder + u'/' + name;
        // The key is the full path with one more slash before it.
        const int row = list->rows().addRow(QStringLiteral("/") + path, name);
        list->rows().setCell(row, QStringLiteral("Path"), path);
    }
    list->selectAllRows();
    window.resize(800, 600);
    window.show();

    ADOclass ado;
    BrowsingState browsing;
    FileCommands files(ado, *list, browsing);
    ExportHooks &hooks = files.exportHooks();
    // Resets the value first, as the bar still stands at the end of the round before.
    hooks.start = [bar](qint32 count) {
        bar->setValue(0);
        bar->setVisible(true);
        bar->setMaximum(count);
    };
    hooks.setValue = [bar](qint32 value) { bar->setValue(value); };
    // Text for "Playing" goes to its own label, and text for other panels to the second one.
    hooks.setPanel = [playing, blank](const QString &panel, const QString &text) {
        (panel == QLatin1String("Playing") ? playing : blank)->setText(text);
    };
    BenchDialogs dialogs;
    // Declared after dialogs, so the scope ends before the object it refers to is destroyed.
    platform::DialogsScope scope(dialogs);

    int round = 0;
    for (auto _ : state) {
        // Each round both ways, in turns, into folders of their own.
        const QString exported = targetRoot + QStringLiteral("/export-%1").arg(round);
        const QString copied = targetRoot + QStringLiteral("/loop-%1").arg(round);
        QDir().mkpath(exported);
        dialogs.folder = exported;
        // Even rounds export first and odd rounds copy first, so neither side always gains from
        // files the other has just read. Six iterations give three rounds of each order.
        double loop = 0;
        if (round % 2)
            loop = plainLoop(copied);
        QElapsedTimer took;
        took.start();
        files.submnuExport_Click();
        const double s = took.nsecsElapsed() / 1e9;
        if (round % 2 == 0)
            loop = plainLoop(copied);
        exportSeconds = round == 0 ? s : std::min(exportSeconds, s);
        loopSeconds = round == 0 ? loop : std::min(loopSeconds, loop);
        // The library sees the export's time only; the loop's is kept in loopSeconds.
        state.SetIterationTime(s);
        if (QDir(exported).entryList(QDir::Files).size() != kFiles || dialogs.messages)
            state.SkipWithError("the export left files out");
        // Removed outside the clock, so the copies do not pile up over the rounds.
        QDir(exported).removeRecursively();
        QDir(copied).removeRecursively();
        ++round;
    }
}

BENCHMARK(BM_ExportAgainstPlainLoop)->Iterations(6)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    // Must come before QApplication, which picks its platform when constructed; a value already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The sources take 250 MB here, and each round adds two copies of them for a while.
    QTemporaryDir home, disk(QDir::tempPath() + QStringLiteral("/bench_export-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    sourceFolder = disk.path() + QStringLiteral("/Music");
    targetRoot = disk.path() + QStringLiteral("/Out");
    makeFiles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Still 0 when the benchmark was filtered out, which would make the ratio a division by zero.
    if (loopSeconds > 0)
        std::printf("export of 1,000 selected rows of 256 KB files: %.3f s, %.2f x a read, write, sync and rename "
                    "loop of %.3f s (goal <= %.2f x)\n",
                    exportSeconds, exportSeconds / loopSeconds, loopSeconds, kGoalRatio);
    return 0;
}
