// Browser on a generated catalogue of 100,000 rows with a generated skin of
// some 300 KB: from Main to the skin window shown with the whole tree, and a
// skin switch (unpack, repaint, the catalogue window loaded anew), each with
// the times of its steps. Runs offscreen, in a home of its own.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

#include "browser/browser_program.h"
#include "browser/browser_settings.h"
#include "browser/frmbrowser.h"
#include "browser/frmskin.h"
#include "browser/skin_files.h"
#include "browser/skin_folder.h"
#include "platform/dialogs.h"
#include "platform/player/player_folder.h"
#include "platform/settings.h"
#include "shell/app_settings.h"
#include "support/generated_catalogue.h"
#include "support/temp_home.h"
#include "support/zip_builder.h"

namespace {

constexpr int kRows = 100000;

// The fastest of each figure, in milliseconds.
std::map<std::string, double> g_best;

void note(const std::string &figure, double ms)
{
    auto it = g_best.find(figure);
    if (it == g_best.end() || ms < it->second)
        g_best[figure] = ms;
}

double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// A picture of noise, so that the archive keeps its size.
QImage noise(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

class Home {
public:
    // A home in `folder`, kept; in a temporary folder, removed, when empty.
    explicit Home(const QString &folder = {})
    {
        dir_.setAutoRemove(folder.isEmpty());
        const QString root = folder.isEmpty() ? dir_.path() : folder;
        app_ = root + QStringLiteral("/app");
        QDir().mkpath(app_);
        const std::pair<const char *, QString> vars[] = {
            {"TUNEKIT_HOME", app_},
            {"HOME", root + QStringLiteral("/home")},
            {"XDG_CONFIG_HOME", root + QStringLiteral("/home/.config")},
            {"XDG_DATA_HOME", root + QStringLiteral("/home/.local/share")},
            {"XDG_CACHE_HOME", root + QStringLiteral("/home/.cache")},
        };
        for (const auto &[name, value] : vars) {
            QDir().mkpath(value);
            qputenv(name, QFile::encodeName(value));
        }
        const QString catalogue = app_ + QStringLiteral("/MP3s.mdb");
        QFile::copy(QStringLiteral(TUNEKIT_BIN_DIR "/MP3s.mdb"), catalogue);
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        GeneratedCatalogueOptions options;
        options.rows = kRows;
        options.playlistFolder = app_ + QStringLiteral("/lists");
        QString error;
        if (!generateCatalogue(catalogue, options, nullptr, &error))
            std::fprintf(stderr, "bench_browser: %s\n", qPrintable(error));
        platform::player::registerPlayCommand(QStringLiteral("/bin/true"));
        skins_ = browser::PlayerFolder() + QStringLiteral("/Skins");
        QDir().mkpath(skins_);
        makeSkin(QStringLiteral("Bench A.wsz"), 1);
        makeSkin(QStringLiteral("Bench B.wsz"), 2);
        platform::settings::save(browser::kProgram, prefs::kPreferences, browser::kSkin, QStringLiteral("Bench A.wsz"));
    }
    qint64 skinBytes(const QString &name) const { return QFileInfo(skins_ + u'/' + name).size(); }

private:
    // The frame and scroll-bar pictures, a third picture as skins carry, and
    // the text files: some 300 KB, stored.
    void makeSkin(const QString &name, quint32 seed)
    {
        using testing_support::bmpBytes;
        std::vector<testing_support::ZipMember> members = {
            {QStringLiteral("mb.bmp"), bmpBytes(noise({242, 119}, seed)), testing_support::ZipMember::File, true},
            {QStringLiteral("pledit.bmp"), bmpBytes(noise({280, 186}, seed + 10)), testing_support::ZipMember::File, true},
            {QStringLiteral("main.bmp"), bmpBytes(noise({275, 80}, seed + 20)), testing_support::ZipMember::File, true},
            {QStringLiteral("viscolor.txt"), browser::DefaultViscolorText()},
            {QStringLiteral("pledit.txt"), browser::DefaultPleditText()},
        };
        testing_support::writeZip(skins_ + u'/' + name, members);
    }

    QTemporaryDir dir_;
    QString app_;
    QString skins_;
};

Home *home = nullptr;

// Main until the window is shown and painted; then the steps one by one.
void BM_Start(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer whole;
        whole.start();
        browser::BrowserProgram program;
        program.endProgram = [] {};
        program.Main();
        program.SkinWindow()->repaint();
        const double ms = msSince(whole);
        note("main", ms);
        state.SetIterationTime(ms / 1000);

        browser::frmSkin &skin = *program.SkinWindow();
        QElapsedTimer t;
        t.start();
        const browser::UnpackedSkin unpacked = browser::UnpackSkin(QStringLiteral("Bench A.wsz"));
        note("unpack", msSince(t));
        t.restart();
        skin.UnloadCatalogueWindow();
        skin.CatalogueWindow();
        note("catalogue window", msSince(t));
        t.restart();
        skin.LoadSkin();
        skin.FitCatalogueWindow();
        skin.repaint();
        note("repaint", msSince(t));
    }
}
BENCHMARK(BM_Start)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SkinSwitch(benchmark::State &state)
{
    browser::BrowserProgram program;
    program.endProgram = [] {};
    program.Main();
    bool b = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        program.SkinWindow()->ChangeSkin(b ? QStringLiteral("Bench B.wsz") : QStringLiteral("Bench A.wsz"));
        program.SkinWindow()->repaint();
        const double ms = msSince(t);
        note("switch", ms);
        state.SetIterationTime(ms / 1000);
        b = !b;
    }
}
BENCHMARK(BM_SkinSwitch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const testing_support::TempHome ownHome; // home, program folder and XDG folders of its own
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // "--make-home FOLDER" leaves the generated home there, to look at Browser on it.
    if (argc == 3 && QByteArray(argv[1]) == "--make-home") {
        Home kept(QString::fromLocal8Bit(argv[2]));
        std::printf("home made in %s\n", argv[2]);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Home made;
    home = &made;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto ms = [](const char *figure) { return g_best.count(figure) ? g_best[figure] : -1.0; };
    std::printf("Browser start, Main to the skin window shown with the whole tree (100,000 rows, %lld-byte skin): "
                "%.0f ms (goal < 1000 ms)\n",
                home->skinBytes(QStringLiteral("Bench A.wsz")), ms("main"));
    std::printf("  step: skin archive unpacked: %.1f ms\n", ms("unpack"));
    std::printf("  step: catalogue window loaded (database object, whole tree): %.0f ms\n", ms("catalogue window"));
    std::printf("  step: skin window painted, catalogue window fitted: %.1f ms\n", ms("repaint"));
    std::printf("skin switch (unpack, repaint, catalogue window loaded anew): %.0f ms (goal < 1000 ms)\n",
                ms("switch"));
    return 0;
}
