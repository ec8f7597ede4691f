// Listwright over a generated catalogue of 100,000 rows (10,000 artists of 10
// titles each; some artists accented, some lower-case): each writer's time
// over the same rows (the pass over one recordset feeding that writer alone,
// from its first step to its file synced and in place), and a whole "/a" run,
// from the SELECT to the three files in place. Then the program itself,
// "Listwright /a" over a catalogue of a million rows, in a process of its
// own: its time and its peak memory (the process's largest resident size).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "db/adoclass.h"
#include "listwright/list_document.h"
#include "listwright/list_workbook.h"
#include "listwright/listing_run.h"
#include "listwright/listing_view.h"
#include "listwright/staged_files.h"
#include "listwright/text_list.h"
#include "listwright/write_listing.h"
#include "platform/ado/connection.h"
#include "support/temp_home.h"

namespace {

// Runs two benchmarks and then prints their figures in plain sentences. BM_Listwright times the
// writers and a whole run inside this process; BM_ListwrightProgramLarge starts the built program
// as a child through runProgram. Each makes its own temporary catalogue with makeCatalogue, so
// neither needs the other to have run first. They hand their results to main through g_figures,
// which is read after the benchmark library has finished. A failed measurement travels as a
// negative number and ends the benchmark with an error.
constexpr int kRows = 100000;
constexpr int kLargeRows = 1000000;
constexpr int kTitlesPerArtist = 10;
// Printed beside the measured peak for comparison; going over it does not change the exit status.
constexpr double kLargeGoalMB = 150;

// Stands in for a window: texts are dropped, but the progress numbers are kept because the
// interface lets callers read them back.
class QuietView final : public ListingView {
public:
    void SetProgress(const QString &, bool step) override { value_ += step ? 1 : 0; }
    void setProgressMaximum(int maximum) override { maximum_ = maximum; }
    void setProgressValue(int value) override { value_ = value; }
    int progressValue() const override { return value_; }
    int progressMaximum() const override { return maximum_; }
    void setCaption(const QString &) override {}
    // The image is read from disk at each call, so the document writer's time includes loading it.
    QImage logo() const override { return QImage(QStringLiteral(TUNEKIT_BIN_DIR "/ListwrightLogo.png")); }
    bool stopped() const override { return false; }

private:
    int value_ = 0, maximum_ = 1;
};

// The starting values mark what was not measured: main prints nothing while text is 0, and leaves
// out the large run's line while largeSeconds is -1.
struct Figures {
    double text = 0, workbook = 0, document = 0, run = 0;
    double largeSeconds = -1, largePeakMB = -1;
};
Figures g_figures;

QString artistName(int n)
{
    // Artist 13 becomes "Ángel 13" and artist 27 "the band 27", so ORDER BY Artist has to place
    // accented and lower-case names among the plain ones.
    switch (n % 10) {
    case 3: return QStringLiteral("Ángel %1").arg(n);
    case 5: return QStringLiteral("émilie %1").arg(n);
    case 7: return QStringLiteral("the band %1").arg(n);
    default: return QStringLiteral("Artist %1").arg(n);
    }
}

bool makeCatalogue(const QString &file, QString &error, int rows = kRows)
{
    if (!QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), file)) {
        error = QStringLiteral("no catalogue to copy");
        return false;
    }
    // QFile::copy carries the source's permissions over, so a copy of a read-only catalogue could
    // not be written to without this.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error e = c.Open();
    // An ado::Error tests true when something failed. Each step runs only while e is clear, so the
    // first failure skips the rest, the commit included, and its description is the one reported.
    if (!e)
        e = c.BeginTrans();
    for (int i = 0; i < rows && !e; ++i) {
        // Integer division groups the rows: 0 to 9 get artist 0, 10 to 19 get artist 1.
        const QString artist = artistName(i / kTitlesPerArtist);
        const QString title = QStringLiteral("Song %1 of the collection").arg(i);
        e = c.Execute(QStringLiteral("INSERT INTO MP3s VALUES (?, ?, 'Album', '2001', '', 'Rock', '', ?, NULL)"),
                      {title, artist, QStringLiteral("/music/%1/%2.mp3").arg(artist, title)});
    }
    if (!e)
        e = c.CommitTrans();
    c.Close();
    ado::closeIdleDatabases();
    if (e)
        error = e.Description;
    return !e;
}

// Seconds from the writer's first step, through the pass over `rows` that
// feeds it alone, to its file in place; the best of a few tries, since the
// machine is shared.
double timeWriter(const QString &target, ado::Recordset &rows,
                  const std::function<bool(const QString &temporary, ado::Recordset &rows)> &write)
{
    double best = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Rewinds before the clock starts, so every attempt passes over the same rows and the
        // rewind is not counted.
        rows.MoveFirst();
        QElapsedTimer timer;
        timer.start();
        StagedFiles staged;
        QString error;
        const QString temporary = staged.stage(target, error);
        // The order matters: the file is committed only after the writer has succeeded. One failed
        // attempt voids the whole figure, even if earlier attempts gave a time.
        if (temporary.isEmpty() || !write(temporary, rows) || !staged.commit(error))
            return -1;
        const double seconds = timer.nsecsElapsed() / 1e9;
        // The first attempt replaces the -1; after that the smaller wins, so 0.52, 0.48 and 0.50 s
        // give 0.48.
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void BM_Listwright(benchmark::State &state)
{
    QTemporaryDir home;
    // No path is passed to ADOclass or ListingRun below, so the folder is made known through the
    // environment before either is created.
    qputenv("TUNEKIT_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    QString error;
    if (!makeCatalogue(home.path() + QStringLiteral("/MP3s.mdb"), error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ADOclass ADO;
    SetADOFields(ADO);
    const SQLResult result = ADO.ExecuteSQL(QStringLiteral("SELECT Artist, Title FROM MP3s ORDER BY Artist, Title"),
                                            SQLSelect);
    // The exact count also requires that the copied catalogue's MP3s table was empty before the
    // generated rows went in.
    if (!result.recordset() || result.recordset()->RecordCount() != kRows) {
        state.SkipWithError("the catalogue could not be read");
        return;
    }
    ado::Recordset &rows = *result.recordset();
    QuietView view;
    for (auto _ : state) {
        Figures f;
        // The index is a by-product here and is thrown away; only the document writer uses its
        // own.
        f.text = timeWriter(home.path() + QStringLiteral("/bench.txt"), rows, [&](const QString &temporary, ado::Recordset &rows) {
            TextList text(temporary);
            std::vector<IndexEntry> index;
            return WriteListing(index, rows, {&text}, view) && text.finish();
        });
        // Unlike the text list, the workbook is given the row count and the temporary path before
        // the first row arrives.
        f.workbook = timeWriter(home.path() + QStringLiteral("/bench.xlsx"), rows, [&](const QString &temporary, ado::Recordset &rows) {
            ListWorkbook book;
            std::vector<IndexEntry> index;
            return book.Build(kRows, temporary, view) && WriteListing(index, rows, {&book}, view) && book.Finish();
        });
        f.document = timeWriter(home.path() + QStringLiteral("/bench.docx"), rows, [&](const QString &temporary, ado::Recordset &rows) {
            ListDocument document(QFileInfo(temporary).absolutePath());
            std::vector<IndexEntry> index;
            document.Build(view.logo(), view);
            if (!WriteListing(index, rows, {&document}, view))
                return false;
            // Must follow WriteListing, which fills the index while the rows go by, and come
            // before Finish.
            document.WriteIndex(index, view);
            return document.Finish(temporary);
        });
        QElapsedTimer timer;
        timer.start();
        // A fresh ADOclass inside the timed span makes the run do its own SELECT instead of
        // profiting from the recordset opened above.
        ADOclass runADO;
        SetADOFields(runADO);
        const int status = ListingRun(runADO, view).Run(QStringLiteral("/a"));
        f.run = status == ExitDone ? timer.nsecsElapsed() / 1e9 : -1;
        if (f.text < 0 || f.workbook < 0 || f.document < 0 || f.run < 0) {
            state.SkipWithError("a writer failed");
            return;
        }
        state.SetIterationTime(f.run);
        // Stored only after every figure has passed the check, so main does not see a partly
        // failed set.
        g_figures = f;
    }
}
// One iteration already holds nine writer passes and a whole run. With manual time the library
// reports just the run's seconds; the writers' figures reach the output through main.
BENCHMARK(BM_Listwright)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program run as a user runs it, in a process of its own over a program
// folder of its own; its seconds and its peak resident memory in MB (from
// the system's account of the ended child), or -1 each when it failed.
std::pair<double, double> runProgram(const QString &appFolder)
{
    const QByteArray program = QByteArrayLiteral(TUNEKIT_BIN_DIR "/Listwright");
    const QByteArray home = QFile::encodeName(appFolder);
    // execve passes this list as the child's whole environment; apart from PATH, nothing is
    // inherited from the caller.
    std::vector<QByteArray> env{"TUNEKIT_HOME=" + home, "HOME=" + home + "/home",
                                "XDG_CONFIG_HOME=" + home + "/home/.config", "XDG_DATA_HOME=" + home + "/home/.local/share",
                                "XDG_CACHE_HOME=" + home + "/home/.cache", "QT_QPA_PLATFORM=offscreen",
                                "PATH=" + qgetenv("PATH")};
    // These pointers refer to the bytes held in env, so env must stay unchanged and alive until
    // the child has been started.
    std::vector<char *> envp;
    for (QByteArray &v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    char argument[] = "/a";
    char *argv[] = {const_cast<char *>(program.constData()), argument, nullptr};
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    // Arguments and environment were prepared before the fork, so the child has only to call
    // execve. If that fails, _exit ends it without running this process's exit handlers, and the
    // 127 reaches the parent as a failure.
    if (child == 0) {
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (child < 0)
        return {-1, -1};
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, -1};
    // Linux gives ru_maxrss in kilobytes: 153,600 becomes 150 MB.
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0};
}

void BM_ListwrightProgramLarge(benchmark::State &state)
{
    QTemporaryDir folder;
    QString error;
    if (!makeCatalogue(folder.path() + QStringLiteral("/MP3s.mdb"), error, kLargeRows)
        || !QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/ListwrightLogo.png"), folder.path() + QStringLiteral("/ListwrightLogo.png"))) {
        // An empty error means the catalogue was made and the logo copy is what failed.
        state.SkipWithError(qPrintable(error.isEmpty() ? QStringLiteral("no logo to copy") : error));
        return;
    }
    for (auto _ : state) {
        const auto [seconds, peakMB] = runProgram(folder.path());
        // runProgram sets both numbers to -1 together, so testing the seconds covers the memory
        // too.
        if (seconds < 0) {
            state.SkipWithError("Listwright /a failed");
            return;
        }
        state.SetIterationTime(seconds);
        g_figures.largeSeconds = seconds;
        g_figures.largePeakMB = peakMB;
    }
}
BENCHMARK(BM_ListwrightProgramLarge)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    // Has to happen before QApplication is constructed, which is when Qt picks its platform; a
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the run yields to the event loop, as in the program
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Figures &f = g_figures;
    // Zero means BM_Listwright failed or was filtered out on the command line. Leaving here also
    // keeps the ratios below from dividing by zero.
    if (f.text <= 0)
        return 1;
    std::printf("text writer, 100,000 rows: %.1f ms\n", f.text * 1000);
    std::printf("workbook (.xlsx) writer, 100,000 rows: %.1f ms, %.1f times the text writer (goal <= 15)\n",
                f.workbook * 1000, f.workbook / f.text);
    std::printf("document (.docx) writer, 100,000 rows: %.1f ms, %.1f times the text writer (goal <= 15)\n",
                f.document * 1000, f.document / f.text);
    std::printf("whole \"/a\" run, 100,000 rows, SELECT to files in place: %.2f s (goal < 3 s)\n", f.run);
    if (f.largeSeconds > 0)
        std::printf("Listwright /a, 1,000,000 rows, the program in a process of its own: %.2f s, peak memory %.0f MB "
                    "(goal < %.0f MB)\n",
                    f.largeSeconds, f.largePeakMB, kLargeGoalMB);
    return 0;
}
