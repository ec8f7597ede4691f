// The report file type end to end: Reportscope, started once, registers
// itself; the desktop's own MIME database and desktop entry cache (built by
// update-mime-database and update-desktop-database in a private data folder)
// lead from a report's name to Reportscope's entry; and the program started
// as that entry says, with a report whose path holds blanks, opens it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "platform/ini.h"
#include "platform/sysinfo.h"
#include "reportscope_fixture.h"

using namespace Qt::StringLiterals;
using namespace reportscope_testing;

namespace {

QString textOf(const QString &path)
{
    return QString::fromUtf8(bytesOf(path));
}

// The program started with the test's private folders and Reportscope's log
// of opened reports switched on.
class Program {
public:
    Program(const testing_support::TempHome &home, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QT_LOGGING_RULES"_s, u"tunekit.reportscope.info=true"_s);
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        env.insert(u"TUNEKIT_HOME"_s, home.appFolder());
        env.insert(u"HOME"_s, home.home());
        env.insert(u"XDG_CONFIG_HOME"_s, home.configHome());
        env.insert(u"XDG_DATA_HOME"_s, home.dataHome());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start(arguments.front(), arguments.mid(1));
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool started() { return process_.waitForStarted(10000); }
    // Waits at most `ms` for `done`, reading what the program logs meanwhile.
    bool waitFor(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            log_ += QString::fromUtf8(process_.readAllStandardError());
            if (done())
                return true;
            if (process_.state() == QProcess::NotRunning)
                return done();
            process_.waitForReadyRead(100);
        }
        return false;
    }
    const QString &log() const { return log_; }

private:
    QProcess process_;
    QString log_;
};

} // namespace

TEST(ReportAssociation, TheDesktopOpensAReportWithReportscope)
{
    testing_support::TempHome home;
    ASSERT_FALSE(testing_support::freshCatalogue(home).isEmpty());
    const QString program = QStringLiteral(REPORTSCOPE_PROGRAM);
    const QString mimeCache = home.dataHome() + u"/mime/globs2"_s;
    const QString entryCache = home.dataHome() + u"/applications/mimeinfo.cache"_s;

    // Started once, it registers the report type to itself.
    {
        Program first(home, {program});
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.waitFor([&] { return textOf(mimeCache).contains(u"*.xkp"_s)
                                               && textOf(entryCache).contains(u"tunekit-"_s); },
                                  60000))
            << qPrintable(first.log());
    }

    // The MIME database names the type of a report...
    QString type;
    for (const QString &line : textOf(mimeCache).split(u'\n')) {
        const QStringList parts = line.split(u':'); // weight:type:glob
        if (parts.size() >= 3 && parts[2] == u"*.xkp"_s)
            type = parts[1];
    }
    ASSERT_FALSE(type.isEmpty()) << qPrintable(textOf(mimeCache));
    // ... and the entry cache the desktop entry that opens the type.
    QString entryName;
    for (const QString &line : textOf(entryCache).split(u'\n'))
        if (line.startsWith(type + u'='))
            entryName = line.mid(type.size() + 1).section(u';', 0, 0);
    ASSERT_FALSE(entryName.isEmpty()) << qPrintable(textOf(entryCache));
    const QString entry = home.dataHome() + u"/applications/"_s + entryName;
    const QString exec = platform::ini::value(entry, u"Desktop Entry"_s, u"Exec"_s);
    ASSERT_TRUE(exec.endsWith(u" %f"_s)) << qPrintable(exec);
    const QStringList words = platform::desktopExecWords(exec);
    ASSERT_EQ(words, QStringList{program}) << qPrintable(exec);

    // Run as the entry says, the file in place of %f as one argument.
    const QString report =
        home.write(u"My Reports/Report of  today.xkp"_s, scanReport(reportRecord("/m/a.mp3", kNoV1)));
    Program opened(home, words + QStringList{report});
    ASSERT_TRUE(opened.started());
    EXPECT_TRUE(opened.waitFor([&] { return opened.log().contains(u"Opened the report "_s + report + u'\n'); }, 60000))
        << qPrintable(opened.log());
}
