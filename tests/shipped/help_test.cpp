// The shipped help pages: every page they link to is there (a page per
// program among them), and the folders they name are the ones the programs
// use: Browser finds a skin archive put where the help says, Listwright's
// lists land where the help says, and every other folder named is one the
// code keeps its files in.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include "browser/skin_files.h"
#include "browser/skin_folder.h"
#include "platform/appfolder.h"
#include "platform/player/player_folder.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "shipped/shipped_fixture.h"
#include "support/printers.h"

using namespace shipped_testing;
using namespace Qt::StringLiterals;

namespace {

QString helpFolder()
{
    return shipped(u"help"_s);
}

QString page(const QString &name)
{
    return QString::fromUtf8(bytesOf(helpFolder() + u'/' + name));
}

QStringList captures(const QRegularExpression &re, const QString &text, int group = 1)
{
    QStringList out;
    for (const QRegularExpressionMatch &m : re.globalMatch(text))
        out << m.captured(group);
    return out;
}

// The folders a page names, as <code class="folder">...</code>.
QStringList foldersNamed(const QString &html)
{
    static const QRegularExpression folder(uR"re(<code class="folder">([^<]*)</code>)re"_s);
    return captures(folder, html);
}

// A folder as the help writes it, for this environment.
QString expand(QString folder)
{
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        folder.replace(u'$' + QLatin1String(name), qEnvironmentVariable(name));
    if (folder.startsWith(u"~/"_s))
        folder.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(folder);
}

class ShippedHelp : public testing::Test {
protected:
    testing_support::TempHome home;
};

} // namespace

TEST_F(ShippedHelp, EveryLinkedPageIsThereWithAPagePerProgram)
{
    static const QRegularExpression link(uR"re(<(?:a|link)\b[^>]*\bhref="([^"]*)")re"_s);
    static const QRegularExpression anchor(uR"re(\bid="([^"]*)")re"_s);
    static const QRegularExpression heading(uR"re(<h1>([^<]*)</h1>)re"_s);
    QStringList todo{u"index.html"_s}, seen, problems;
    while (!todo.isEmpty()) {
        const QString name = todo.takeFirst();
        if (seen.contains(name))
            continue;
        seen << name;
        const QString html = page(name);
        if (html.isEmpty()) {
            problems << name + u": missing"_s;
            continue;
        }
        for (const QString &href : captures(link, html)) {
            if (href.startsWith(u"http:"_s) || href.startsWith(u"https:"_s) || href.startsWith(u"mailto:"_s))
                continue;
            const QString file = href.section(u'#', 0, 0);
            const QString id = href.section(u'#', 1);
            const QString target = file.isEmpty() ? name : file;
            if (file.contains(u'/') || !QFileInfo(helpFolder() + u'/' + target).isFile()) {
                problems << name + u" links to "_s + href + u", which is not there"_s;
                continue;
            }
            if (!id.isEmpty() && !captures(anchor, page(target)).contains(id))
                problems << name + u" links to "_s + href + u", whose page has no such place"_s;
            if (target.endsWith(u".html"_s))
                todo << target;
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // Each program has a page of its own, linked from the contents.
    const QString index = page(u"index.html"_s);
    for (const char *program : {"Tunedeck", "Reportscope", "Browser", "Listwright", "Upgrade", "Shuttlebox"}) {
        const QString name = QString::fromLatin1(program).toLower() + u".html"_s;
        EXPECT_TRUE(index.contains(u"href=\""_s + name + u'"')) << program;
        EXPECT_EQ(captures(heading, page(name)), QStringList{QString::fromLatin1(program)}) << program;
    }
}

TEST_F(ShippedHelp, TheFoldersNamedAreTheOnesTheProgramsUse)
{
    // Browser lists a skin archive put into the folder its page names.
    const QStringList browserFolders = foldersNamed(page(u"browser.html"_s));
    const auto skins = std::find_if(browserFolders.begin(), browserFolders.end(),
                                    [](const QString &f) { return f.endsWith(u"/Skins"_s); });
    ASSERT_NE(skins, browserFolders.end()) << "the Browser page names no skins folder";
    const QString player = home.write(u"bin/audacious"_s, "#!/bin/sh\n");
    QFile::setPermissions(player, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(platform::player::registerPlayCommand(player));
    const QString archive = expand(*skins) + u"/Help Test.wsz"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(archive).absolutePath()));
    home.write(QDir(home.path()).relativeFilePath(archive), "PK");
    EXPECT_EQ(browser::SkinArchiveNames(), QStringList{u"Help Test.wsz"_s});
    EXPECT_EQ(browser::SkinArchivePath(u"Help Test.wsz"_s), archive);

    // Listwright writes its lists where its page says: the program folder,
    // under the names the page gives.
    fillCatalogue(home);
    const QString listwright = page(u"listwright.html"_s);
    EXPECT_TRUE(listwright.contains(u"into the <a href=\"index.html#folders\">program folder</a>"_s));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    run.setProcessEnvironment(env);
    run.start(shipped(u"Listwright"_s), {u"/a"_s});
    ASSERT_TRUE(run.waitForFinished(120000)) << "Listwright did not end";
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    for (const char *list : {"Listwright.txt", "Listwright.docx", "Listwright.xlsx"}) {
        EXPECT_TRUE(QFileInfo(platform::appFolder() + u'/' + QLatin1String(list)).isFile()) << list;
        EXPECT_TRUE(listwright.contains(u"<code>"_s + QLatin1String(list) + u"</code>"_s)) << list;
    }

    // Every other folder named is one the programs keep their files in.
    const QSet<QString> used{
        QDir::cleanPath(platform::player::playerFolder()),
        QDir::cleanPath(QFileInfo(browser::SkinArchivePath(u"Help Test.wsz"_s)).absolutePath()),
        QDir::cleanPath(platform::configFolder()),
        QDir::cleanPath(QFileInfo(platform::settings::filePath(u"Shuttlebox"_s)).absolutePath()),
        QDir::cleanPath(QFileInfo(platform::registry::filePath()).absolutePath()),
        QDir::cleanPath(browser::SkinCacheFolder()),
        // The program folder of a user who may not write the programs' own.
        QDir::cleanPath(platform::dataHome() + u"/tunekit"_s),
    };
    int named = 0;
    for (const QString &name : QDir(helpFolder()).entryList({u"*.html"_s})) {
        for (const QString &folder : foldersNamed(page(name))) {
            ++named;
            EXPECT_TRUE(used.contains(expand(folder))) << name.toStdString() << " names " << folder.toStdString()
                                                       << ", which no program uses";
        }
    }
    EXPECT_GE(named, 5);
}
