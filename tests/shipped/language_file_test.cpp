// The shipped language file against the texts the programs ask for. The keys
// come from two sides: the lookups recorded while Tunedeck, Reportscope and
// Browser start on a catalogue, open each of their windows and walk their
// trees (keys made at run time: menu items by name, column headers, group
// captions, item types), and the source's own GetTranslation calls (message
// boxes and progress texts that only a failure shows). Every call in the
// source must be known from one side or the other, so a new call whose key
// the test cannot tell fails here instead of being missed.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <map>

#include "browser/browser_program.h"
#include "browser/frmbrowser.h"
#include "browser/frmskin.h"
#include "catalogue/node_keys.h"
#include "catalogue/ui/activation.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/catalogue_tag_editor.h"
#include "catalogue/ui/frmmain.h"
#include "db/adoclass.h"
#include "platform/player/player.h"
#include "platform/settings.h"
#include "platform/ui/keyed_list.h"
#include "reportscope/frmmain.h"
#include "reportscope/reportscope_program.h"
#include "shell/app_settings.h"
#include "shell/translation.h"
#include "shell/ui/frmControls.h"
#include "shell/ui/frmExportFile.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/frmVersionInfo.h"
#include "shell/ui/frmsplash.h"
#include "shell/ui/translatable.h"
#include "shipped/shipped_fixture.h"
#include "shipped/translation_calls.h"
#include "support/fake_player.h"
#include "support/mp3_builder.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "tags/ui/frmEditTag.h"
#include "tunedeck/tunedeck_program.h"

using namespace shipped_testing;
using testing_support::TempHome;
using namespace Qt::StringLiterals;

namespace {

// A language file as the lookup reads it: sections and keys without regard
// to case, the first of a repeated key counting.
struct LanguageFile {
    std::map<QString, std::map<QString, QString>> values; // lower-cased section, key
    QStringList problems;

    const QString *value(const QString &section, const QString &key) const
    {
        const auto s = values.find(section.toLower());
        if (s == values.end())
            return nullptr;
        const auto k = s->second.find(key.toLower());
        return k == s->second.end() ? nullptr : &k->second;
    }
};

LanguageFile readLanguageFile(const QByteArray &bytes)
{
    LanguageFile file;
    QString section;
    int n = 0;
    for (QString line : QString::fromUtf8(bytes).split(u'\n')) {
        ++n;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            if (file.values.count(section.toLower()))
                file.problems << QStringLiteral("line %1: section [%2] a second time").arg(n).arg(section);
            file.values[section.toLower()];
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (section.isEmpty() || eq <= 0) {
            file.problems << QStringLiteral("line %1: not a key of a section: %2").arg(n).arg(line);
            continue;
        }
        const QString key = line.left(eq).trimmed();
        auto &keys = file.values[section.toLower()];
        if (keys.count(key.toLower()))
            file.problems << QStringLiteral("line %1: [%2] %3 a second time").arg(n).arg(section, key);
        else
            keys[key.toLower()] = line.mid(eq + 1).trimmed();
    }
    return file;
}

// The "$Word$" placeholders and "%0A" line breaks a text carries.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression word(QStringLiteral(R"(\$\w+\$|%0A)"));
    QStringList found;
    for (const QRegularExpressionMatch &m : word.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

struct Lookup {
    QString section, key, english, file;
    int line = 0;
};

// Records every lookup while it lives.
class LookupRecorder {
public:
    LookupRecorder()
    {
        SetTranslationObserver([this](const TranslationLookup &l) {
            // The path as the build named the file ("/home/me/src/tunekit/src/shell/ui/frmTip.cpp" or
            // "../src/shell/ui/frmTip.cpp"), from the project's own "src/" on: a folder of that name
            // above the project is not it.
            QString file = QDir::cleanPath(QString::fromUtf8(l.caller.file));
            const QString project = QDir::cleanPath(QStringLiteral(TUNEKIT_SOURCE_DIR)) + u'/';
            if (file.startsWith(project))
                file = file.mid(project.size());
            while (file.startsWith(u"../"_s))
                file = file.mid(3);
            lookups.push_back({l.section, l.key, l.defaultValue, file, l.caller.line});
        });
    }
    ~LookupRecorder() { SetTranslationObserver({}); }
    LookupRecorder(const LookupRecorder &) = delete;
    LookupRecorder &operator=(const LookupRecorder &) = delete;

    std::vector<Lookup> lookups;
};

void process()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Every node of a tree, from the root down.
QStringList nodeKeys(const platform::KeyedTreeModel &tree)
{
    QStringList keys;
    std::vector<const platform::TreeNode *> todo;
    if (const platform::TreeNode *root = tree.node(kRootKey))
        todo.push_back(root);
    while (!todo.empty()) {
        const platform::TreeNode *n = todo.back();
        todo.pop_back();
        keys << n->key;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            todo.push_back(*it);
    }
    return keys;
}

class ShippedLanguage : public ShippedSpanishTest {
protected:
    void chooseSpanish()
    {
        platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kLanguage, kSpanish);
    }

    // Tunedeck started, every window it has opened once, the tree walked.
    void useTunedeck()
    {
        TunedeckProgram program;
        program.ShowTips = [] {};
        ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
        frmMain &window = *program.MainWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
        // Every node opened: group captions, column headers, item types in the pane.
        for (const QString &key : nodeKeys(window.TV->nodes())) {
            window.TV->selectNode(key);
            window.Browse().activation.TV_NodeClick(key);
            platform::KeyedListView &list = *window.LV;
            if (list.rows().count() > 0) {
                list.selectOnly(0);
                QTest::qWait(200); // the pane's summary of one selected row
            }
            if (list.rows().count() > 1) {
                list.selectAllRows();
                QTest::qWait(200); // and of several
            }
        }
        // The windows of the menus; the modal ones are answered at once.
        for (const char *command : {"submnuPreferences", "submnuTips", "submnuTechSupport"}) {
            dialogs.modal([](QDialog &) { return int(QDialog::Rejected); });
            window.Commands().action(QString::fromLatin1(command))->trigger();
        }
        for (const char *command : {"submnuSearch", "submnuSongControls", "submnuAbout"})
            window.Commands().action(QString::fromLatin1(command))->trigger();
        process();
        const QString song = home.write(QStringLiteral("music/Song.mp3"),
                                        testing_support::id3v1Block({.title = "Song", .artist = "Artist"})
                                            .prepend(testing_support::mpegFrames(testing_support::mpegHeader(), 417, 8)));
        if (frmEditTag *editor = window.TagEditor().OpenTagEditor(song))
            editor->close();
        frmHistory history(&window);
        frmExportFile picker(&window);
        frmVersionInfo version(*program.ADO(), &window);
        // A change of language translates every open window again.
        EXPECT_GT(translateOpenWindows(), 3);
        process();
        window.close();
        process();
    }

    // Reportscope on a report of every kind of record, its tree walked and
    // its mask editor opened.
    void useReportscope()
    {
        const auto record = [](const char *path, const char *message) {
            return QByteArray("  ") + path + "\r\n  " + message + "\r\n\r\n";
        };
        const QByteArray report =
            "   This file was created with Tunedeck\r\n\r\n" + QByteArray(71, '-') + "\r\n\r\n\r\n"
            + record("/music/a.mp3", "Tunedeck could not get the ID3v1 information")
            + record("/music/b.mp3", "Tunedeck could not get the ID3v2 information")
            + record("/music/c.mp3", "Tunedeck could not get any information for this file.")
            + "\r\n\r\nDirectory: /music\r\nDate of creation: 07/03/2003 14:05:09\r\n";
        QString path = home.write(QStringLiteral("reports/Report.xkp"), report);
        reportscope::ReportscopeProgram program;
        ASSERT_EQ(program.Main({path}), reportscope::ReportscopeProgram::kRunning);
        reportscope::frmMain &window = *program.MainWindow();
        for (const QString &key : nodeKeys(window.TV->nodes())) {
            window.TV->selectNode(key);
            window.ItemClick(reportscope::frmMain::Clicked::Tree);
            if (window.LV->rows().count() > 0) {
                window.LV->selectAllRows();
                QTest::qWait(200);
            }
        }
        dialogs.modal([](QDialog &) { return int(QDialog::Rejected); });
        window.submnuSetTasksMask->trigger();
        process();
        window.close();
        process();
    }

    // Browser on the catalogue, its tree walked and its menu built.
    void useBrowser()
    {
        browser::BrowserProgram program;
        program.endProgram = [] {};
        program.Main();
        browser::frmBrowser &window = *program.SkinWindow()->CatalogueWindow();
        for (const QString &key : nodeKeys(window.TV().nodes())) {
            window.TV().selectNode(key);
            Q_EMIT window.TV().nodeClick(key);
        }
        process();
        program.QuitProgram();
        process();
    }

    testing_support::RecordingShell shell;
};

} // namespace

TEST_F(ShippedLanguage, HoldsEveryKeyTheProgramsAskFor)
{
    const LanguageFile file = readLanguageFile(bytesOf(shipped(kSpanish)));
    EXPECT_TRUE(file.problems.isEmpty()) << file.problems.join(u'\n').toStdString();

    chooseSpanish();
    LookupRecorder recorder;
    useTunedeck();
    useReportscope();
    useBrowser();
    const std::vector<Lookup> asked = recorder.lookups;
    const shipped_testing::TranslationCalls calls = ScanTranslationCalls(QStringLiteral(TUNEKIT_SOURCE_DIR));

    // Every call of the source is known: its keys written out, or asked for
    // while the programs ran.
    QSet<QString> ran;
    for (const Lookup &l : asked)
        ran.insert(l.file + u':' + QString::number(l.line));
    QStringList unknown;
    for (const shipped_testing::CallSite &site : calls.sites) {
        const QString at = site.file + u':' + QString::number(site.line);
        if (!site.resolved && !ran.contains(at))
            unknown << at;
    }
    EXPECT_GT(calls.sites.size(), 60u);
    EXPECT_TRUE(unknown.isEmpty()) << "calls whose keys neither the source nor the run tells:\n"
                                   << unknown.join(u'\n').toStdString();

    // Every key asked for is in the file, with the English text's placeholders.
    std::map<std::pair<QString, QString>, Lookup> keys;
    for (const Lookup &l : asked)
        keys.emplace(std::pair{l.section.toLower(), l.key.toLower()}, l);
    for (const shipped_testing::KeyInCode &k : calls.keys)
        keys.emplace(std::pair{k.section.toLower(), k.key.toLower()}, Lookup{k.section, k.key, k.english, k.file, k.line});
    EXPECT_GT(keys.size(), 250u);
    QStringList missing, changed;
    for (const auto &[id, l] : keys) {
        const QString *value = file.value(l.section, l.key);
        if (!value)
            missing << QStringLiteral("[%1] %2 (%3:%4) \"%5\"").arg(l.section, l.key, l.file).arg(l.line).arg(l.english);
        else if (!l.english.isEmpty() && placeholders(*value) != placeholders(l.english))
            changed << QStringLiteral("[%1] %2: \"%3\" for \"%4\"").arg(l.section, l.key, *value, l.english);
        else if (value->isEmpty() && !l.english.isEmpty())
            changed << QStringLiteral("[%1] %2 is empty").arg(l.section, l.key);
    }
    // SHIPPED_LANGUAGE_KEYS names a file that gets every key with its English
    // text, one a line: the list to start a new language file from.
    if (const QByteArray dump = qgetenv("SHIPPED_LANGUAGE_KEYS"); !dump.isEmpty()) {
        QFile out(QString::fromLocal8Bit(dump));
        if (out.open(QIODevice::WriteOnly))
            for (const auto &[id, l] : keys)
                out.write(QStringList{l.section, l.key, l.english, l.file + u':' + QString::number(l.line)}
                              .join(u'\t')
                              .append(u'\n')
                              .toUtf8());
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " keys missing from " << kSpanish.toStdString() << ":\n"
                                   << missing.join(u'\n').toStdString();
    EXPECT_TRUE(changed.isEmpty()) << changed.join(u'\n').toStdString();

    // And the file holds nothing the programs never ask for (a misspelt key).
    QStringList unasked;
    for (const auto &[section, values] : file.values)
        for (const auto &[key, value] : values)
            if (!keys.count({section, key}))
                unasked << QStringLiteral("[%1] %2").arg(section, key);
    EXPECT_TRUE(unasked.isEmpty()) << "keys nobody asks for:\n" << unasked.join(u'\n').toStdString();
}

// Help > Language > Español as a user picks it: the open windows show the
// Spanish texts at once, without a restart, and English brings them back.
// The about box in Spanish: every caption shows whole in its place, none cut
// at its edges, and a caption does not run into the value beside it.
TEST_F(ShippedLanguage, TheAboutBoxShowsEverySpanishCaptionWhole)
{
    SetLanguageFilePath(home.appFolder() + u'/' + kSpanish);
    SplashSetup setup;
    setup.programName = u"Tunedeck"_s;
    setup.version = u"1.6.31"_s;
    frmSplash about(std::move(setup));
    about.ShowSplash(frmSplash::Mode::About);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const auto label = [&](const char *name) { return about.findChild<QLabel *>(QString::fromLatin1(name)); };
    const auto textWidth = [](const QLabel *l) { return l->fontMetrics().horizontalAdvance(l->text()); };
    for (const char *name :
         {"lblProgrammed", "Label2", "lblMail", "lblEmail", "lblICQ", "Label5", "lblTranslatedBy", "lblTranslator"}) {
        const QLabel *l = label(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_FALSE(l->text().isEmpty()) << name;
        EXPECT_LE(textWidth(l), l->contentsRect().width()) << name << ": " << l->text().toStdString();
    }
    // Each caption on the left, its value drawn against the right edge of its box.
    for (const auto &[caption, value] : {std::pair{"lblProgrammed", "Label2"}, std::pair{"lblMail", "lblEmail"},
                                         std::pair{"lblICQ", "Label5"}}) {
        const QLabel *c = label(caption);
        const QLabel *v = label(value);
        EXPECT_LT(c->x() + textWidth(c), v->geometry().right() - textWidth(v)) << caption << " runs into " << value;
    }
}

// The history's legend in Spanish: every caption shows whole inside the
// window, whether the window opens in Spanish or is switched to it.
TEST_F(ShippedLanguage, TheHistoryLegendShowsEverySpanishCaptionWhole)
{
    const QList<HistoryEntry> entries{{u"Lists are written as workbooks."_s, 2}};
    const auto whole = [](frmHistory &history) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&history));
        for (QLabel *l : history.lblReference) {
            const QRect inWindow(l->mapTo(&history, QPoint(0, 0)), l->size());
            EXPECT_TRUE(history.rect().contains(inWindow)) << l->text().toStdString();
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->text().toStdString();
        }
        EXPECT_LE(history.frameGeometry().width(), history.screen()->availableGeometry().width());
    };
    {
        SCOPED_TRACE("switched to Spanish while open");
        frmHistory history(entries);
        history.show();
        SetLanguageFilePath(home.appFolder() + u'/' + kSpanish);
        history.Translate();
        process();
        whole(history);
    }
    {
        SCOPED_TRACE("opened in Spanish");
        frmHistory history(entries);
        history.show();
        whole(history);
    }
}

TEST_F(ShippedLanguage, ChoosingEspanolInTheHelpMenuTranslatesTheOpenWindows)
{
    TunedeckProgram program;
    program.ShowTips = [] {};
    ASSERT_EQ(program.Main({}), TunedeckProgram::kRunning);
    frmMain &window = *program.MainWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    frmTip tips(&window);
    tips.show();

    QMenu *languages = window.menuBar()->findChild<QMenu *>(u"submnuSetLanguage"_s);
    ASSERT_NE(languages, nullptr);
    const auto item = [&](const QString &caption) -> QAction * {
        for (QAction *a : languages->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    };
    const auto menu = [&](const char *name) {
        return window.menuBar()->findChild<QMenu *>(QString::fromLatin1(name))->title();
    };
    const auto command = [&](const char *key) { return window.Commands().action(QString::fromLatin1(key)); };
    const auto node = [&](const char *key) { return window.TV->nodes().node(QString::fromLatin1(key))->text; };
    struct Shown {
        QString file, tools, help, language, search, searchTip, address, byArtist, firstLetter, nextTip;
    };
    const auto shown = [&] {
        return Shown{menu("mnuFile"), menu("mnuTools"), menu("mnuHelp"), languages->title(),
                     command("submnuSearch")->text(), command("submnuSearch")->toolTip(), window.lblAddress->text(),
                     node("ByArtist"), node("ByArtistFirstLetter"), tips.cmdNextTip->text()};
    };
    const auto expect = [](const Shown &s, const Shown &e) {
        EXPECT_EQ(s.file, e.file);
        EXPECT_EQ(s.tools, e.tools);
        EXPECT_EQ(s.help, e.help);
        EXPECT_EQ(s.language, e.language);
        EXPECT_EQ(s.search, e.search);
        EXPECT_EQ(s.searchTip, e.searchTip);
        EXPECT_EQ(s.address, e.address);
        EXPECT_EQ(s.byArtist, e.byArtist);
        EXPECT_EQ(s.firstLetter, e.firstLetter);
        EXPECT_EQ(s.nextTip, e.nextTip);
    };
    const Shown english{u"&File"_s, u"&Tools"_s, u"&Help"_s, u"&Language"_s, u"&Search"_s, u"Search"_s,
                        u"Address"_s, u"By Artist"_s, u"First letter"_s, u"&Next Tip"_s};
    const Shown spanish{u"&Archivo"_s, u"&Herramientas"_s, u"Ay&uda"_s, u"&Idioma"_s, u"&Buscar"_s, u"Buscar"_s,
                        u"Dirección"_s, u"Por Artista"_s, u"Primera letra"_s, u"&Siguiente consejo"_s};
    expect(shown(), english);

    // The shipped file is offered under its name, and taken at once.
    QAction *espanol = item(u"Español"_s);
    ASSERT_NE(espanol, nullptr);
    espanol->trigger();
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage), kSpanish);
    expect(shown(), spanish);
    // Every item of the menus reads differently now.
    int items = 0;
    for (QAction *a : window.menuBar()->actions()) {
        for (QAction *i : a->menu()->actions()) {
            if (i->isSeparator() || !i->objectName().startsWith(u"submnu"_s) || i->objectName() == u"submnuLng"_s)
                continue;
            ++items;
            EXPECT_NE(i->property("Tag").toString(), i->text()) << i->objectName().toStdString();
        }
    }
    EXPECT_GT(items, 25);

    QAction *english_ = item(u"English (inglés)"_s);
    ASSERT_NE(english_, nullptr);
    english_->trigger();
    expect(shown(), english);
    EXPECT_TRUE(dialogs.prompts().empty());
    window.close();
    process();
}
