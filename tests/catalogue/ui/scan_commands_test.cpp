// The catalogue window's regeneration and adding commands, driven as the user
// drives them: Regenerate Database with its progress, its refusal of a second
// scan inside the first and its offers afterwards (the bug mail as one link
// to the shell, the report opened by its registered program), the CD's name,
// Add File with its report records, Add Folder, Add Playlist and the
// playlists' removal.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>
#include <cstdio>
#include <limits>
#include <gtest/gtest.h>

#include "catalogue/bug_mail.h"
#include "catalogue/left_out.h"
#include "catalogue/node_keys.h"
#include "catalogue/scan_fixture.h"
#include "catalogue/ui/add_commands.h"
#include "catalogue/ui/browsing.h"
#include "catalogue/ui/scan_commands.h"
#include "catalogue/ui/web_pane.h"
#include "platform/ado/connection.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "shell/file_types.h"
#include "shell/paths.h"
#include "shell/ui/frmLists.h"
#include "shell/version.h"
#include "support/catalogue_fixture.h"
#include "support/fake_volumes.h"
#include "support/full_disk.h"
#include "support/permission_checks.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/scripted_dialogs.h"
#include "window_fixture.h"

using namespace Qt::StringLiterals;
using namespace scan_fixture;
using testing_support::Prompt;
using testing_support::RecordingShell;
using testing_support::ScriptedDialogs;
using testing_support::ShellCall;

namespace {

// Runs the scan and adding commands on a window over a temporary home folder, with dialogs
// answered from a script and shell calls recorded instead of carried out. The tests then compare
// the catalogue's rows, the prompts asked, the requests to load the tree and the bytes of the
// report. A ScriptedDialogs or RecordingShell declared inside a test takes over from the fixture's
// own while it lives. Many tables keep one catalogue from case to case, so their expected counts
// depend on the order of the cases. This text is put on the clipboard so that a test can show the
// bug mail leaves it alone.
const QString kUsersClipboard = u"the user's own text"_s;

// Gives each test a new catalogue, an empty music folder, fake volumes and a fixed time, so that
// counts and report bytes can be compared exactly.
class ScanWindow : public WindowFixture {
protected:
    // The order counts: the catalogue is made before the base class sets up the window, and the
    // lines that use the window come after that.
    void SetUp() override
    {
        catalogue = testing_support::freshCatalogue(home);
        ASSERT_FALSE(catalogue.isEmpty());
        WindowFixture::SetUp();
        window->Scan().setVolumes(&volumes);
        // A fixed time makes the report's date lines predictable, so a test can compare the whole
        // file byte for byte.
        window->Scan().setNow([] { return kWhen; });
        music = home.path() + u"/Music"_s;
        QDir().mkpath(music);
        settings.MP3Directory = music;
        // By default a scan here keeps the rows already in the catalogue.
        settings.DeleteBeforeAppend = false;
        platform::clipboard().setText(kUsersClipboard);
        watchTreeLoads();
    }
    // The window goes first, then the idle database connections are closed so that none holds the
    // catalogue's file. The files Qt cannot name go last, while their folder still exists.
    void TearDown() override
    {
        WindowFixture::TearDown();
        ado::closeIdleDatabases();
        removeUnnamable();
    }
    // Qt names files in UTF-8 only: it cannot remove these.
    void removeUnnamable()
    {
        for (const QByteArray &path : std::as_const(unnamable))
            std::remove(path.constData());
        // The list is emptied because a test may call this between its cases and TearDown calls it
        // again.
        unnamable.clear();
    }
    // Records each request to load the tree by its key. An empty key asks for the whole tree, so a
    // list holding one empty string means it was built anew exactly once.
    void watchTreeLoads()
    {
        QObject::connect(window.get(), &frmMain::treeLoadRequested, window.get(), [this](const QString &key) {
            // A load asked for while the scan still runs gets a suffix, and so fails the
            // comparison with a plain key.
            treeLoads << key + (window->Scan().Running() ? u" during the scan"_s : QString());
        });
    }

    // The file's base name becomes the title in its tags: "Sub/c.mp3" is titled "c". Returns the
    // path of the file written.
    QString put(const QString &relative, Tags tags)
    {
        return home.write(u"Music/"_s + relative, mp3Bytes(QFileInfo(relative).completeBaseName(), tags));
    }
    // A file whose name on the disk is not UTF-8: it cannot be catalogued.
    QString putUnnamable()
    {
        // The byte 0xFF cannot occur in UTF-8. The path is put together as raw bytes and opened
        // through the C library, since a QString could not carry it.
        const QByteArray path = QFile::encodeName(music) + "/\xff.mp3";
        // Noted before the file is opened, so the clean-up covers it however the writing goes.
        unnamable << path;
        std::FILE *f = std::fopen(path.constData(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            const QByteArray bytes = mp3Bytes(u"x"_s, Tags::Both);
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
            std::fclose(f);
        }
        // The name as the user gets to read it, with the replacement character where the bad byte
        // stands. It serves for comparing texts and does not open the file.
        return music + u"/\uFFFD.mp3"_s;
    }
    QString report() const { return home.appFolder() + u'/' + kReportFileName; }
    bool run(const char *key) { return window->Commands().run(QString::fromLatin1(key)); }
    bool enabled(const char *key) { return window->Commands().enabled(QString::fromLatin1(key)); }
    // Asks from outside the program's own connection, so it counts what has reached the
    // catalogue's file.
    long long rowCount() { return testing_support::valueFromOutside(catalogue, u"SELECT COUNT(*) FROM MP3s"_s); }
    QString unnamableReason() const
    {
        return u"The name of '%1/\uFFFD.mp3' is not valid UTF-8: rename the file to catalogue it."_s.arg(music);
    }
    // Each prompt as its title and the first line of its text. Enough to name it in a failure
    // without printing whole messages.
    QStringList promptTexts() const
    {
        QStringList out;
        for (const Prompt &p : dialogs.prompts())
            out << p.title + u": "_s + p.text.section(u'\n', 0, 0);
        return out;
    }

    EnglishDates dates;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    testing_support::FakeVolumes volumes;
    QString catalogue;
    QString music;
    QStringList treeLoads;
    QList<QByteArray> unnamable;
};

// Looks into the running scan from a timer, tries there to start a second one, and then checks
// that the window is usable again.
TEST_F(ScanWindow, RegenerateShowsItsProgressAndNothingStartsInsideIt)
{
    showAt(900, 500);
    // Three files that must all count: a plain one, one with its extension in capitals and one in
    // a subfolder.
    put(u"a.mp3"_s, Tags::Both);
    put(u"B.MP3"_s, Tags::Both);
    put(u"Sub/c.mp3"_s, Tags::Both);
    // A row from before the scan, to show that regenerating empties the list.
    window->LV->rows().addRow(u"/OLD.MP3"_s, u"Old row"_s);

    // Each default with an expected value is the opposite of it, so a field the probe did not fill
    // would fail its check.
    struct Inside {
        bool treeEnabled = true, listEnabled = true, barVisible = false;
        QStringList on, off;
        bool secondScan = true, secondRegenerate = true;
    };
    // Empty until the probe has run. This keeps it to one run and lets the test tell a scan that
    // was never looked into.
    std::optional<Inside> inside;
    QStringList playing, blank;
    QTimer watch;
    // With an interval of 0 the timer fires whenever events are handled. It gets its turn inside
    // the scan because the scan lets events through while it works.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        playing << window->Panel(u"Playing"_s)->text();
        blank << window->Panel(u"Blank"_s)->text();
        // The panel texts are gathered on every turn, the rest only once and only while the scan
        // runs.
        if (inside || !window->Scan().Running())
            return;
        Inside now;
        window->EnableTreeAndList(); // refused while the scan runs
        now.treeEnabled = window->TV->isEnabled();
        now.listEnabled = window->LV->isEnabled();
        now.barVisible = window->PBar->isVisible();
        // The enabled ones are later compared as an exact list, so a command among these eight
        // that stayed usable would show.
        for (const char *key : {"submnuRegenerateDatabase", "submnuRefreshTree", "submnuAddFile", "submnuAddFolder",
                                "submnuPreferences", "submnuAddPlayList", "submnuTips", "submnuWebStyle"})
            (enabled(key) ? now.on : now.off) << QString::fromLatin1(key);
        // Tried both directly and as a command: the scan has to refuse on its own, not only
        // because its menu entry is disabled.
        now.secondScan = window->Scan().ListRefresh(true);
        now.secondRegenerate = run("submnuRegenerateDatabase");
        inside = now;
    });
    // The command returns when the scan is over, so the timer needs to run only around it.
    watch.start();
    ASSERT_TRUE(run("submnuRegenerateDatabase"));
    watch.stop();

    ASSERT_TRUE(inside.has_value());
    EXPECT_FALSE(inside->treeEnabled);
    EXPECT_FALSE(inside->listEnabled);
    EXPECT_TRUE(inside->barVisible);
    EXPECT_EQ(inside->on, (QStringList{u"submnuTips"_s, u"submnuWebStyle"_s}));
    EXPECT_FALSE(inside->secondScan);
    EXPECT_FALSE(inside->secondRegenerate);
    EXPECT_TRUE(playing.contains(u"Counting MP3s"_s)) << playing.join(u'|').toStdString();
    EXPECT_TRUE(playing.contains(u"Adding: a.mp3"_s)) << playing.join(u'|').toStdString();
    EXPECT_TRUE(blank.contains(u"0/3"_s)) << blank.join(u'|').toStdString();

    // Afterwards: everything back, the list empty, the tree built anew once.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(window->Scan().LastScan().Scanned, 3);
    EXPECT_TRUE(window->TV->isEnabled() && window->LV->isEnabled());
    EXPECT_FALSE(window->PBar->isVisible());
    EXPECT_EQ(window->Panel(u"Playing"_s)->text(), QString());
    EXPECT_EQ(window->Panel(u"Blank"_s)->text(), QString());
    EXPECT_EQ(window->LV->rows().count(), 0);
    // One load of the whole tree, and without the suffix: it was asked for after the scan had
    // ended.
    EXPECT_EQ(treeLoads, QStringList{QString()});
    EXPECT_TRUE(window->TV->nodes().contains(u"MP3s"_s));
    for (const char *key : {"submnuRegenerateDatabase", "submnuRefreshTree", "submnuAddFile", "submnuPreferences"})
        EXPECT_TRUE(enabled(key)) << key;
    EXPECT_TRUE(dialogs.prompts().empty()); // all read: nothing to offer
    EXPECT_TRUE(shell.calls().empty());

    // The rescan the preferences ask for (and start-up's) shows no bar and
    // leaves the tree to its caller.
    bool barDuring = true;
    // Fires when the scan handles events. The flag starts as true, so a timer that never fired
    // would fail the check too.
    QTimer::singleShot(0, [&] { barDuring = window->PBar->isVisible(); });
    window->ListRefresh(false);
    EXPECT_FALSE(barDuring);
    // Still the one load from the regeneration before.
    EXPECT_EQ(treeLoads.size(), 1);
}

// Runs seven scans over a folder made anew each time and compares the prompts, their order and
// what was handed to the shell.
TEST_F(ScanWindow, AfterTheScanTheBugMailAndTheReportAreOffered)
{
    const QString reportscope = SuiteProgramPath(u"Reportscope"_s);
    // As start-up registers it: the report opens in Reportscope.
    RegisterFileType(u".xkp"_s, u"Tunedeck.IntegrityReport"_s, u"Tunedeck Integrity Report"_s,
                     u"\""_s + reportscope + u"\" \"%1\""_s, reportscope, 1);
    // A prompt is compared as its title, a colon and its first line. This one has no title and
    // therefore starts with the colon.
    const QString question = u": Some files could not be added. If you think this is a bug, please"_s;
    const QString what = u"What did you do?: Please input as much information as you can explaining what led you "
                         u"to this error"_s;
    const QString noActions = u"No actions: Sorry... You've enter no actions, I cannot guess what you've done"_s;
    const QString mistakes = u"Mistakes: There were some 'mistakes' while trying to get all the info."_s;
    // A file left out is named first, and has its record in the report.
    const QString leftOut = u": These files and folders were left out of the catalogue:"_s;
    // What the shell must have been asked for. With Both the mail comes first and the report
    // second.
    enum class Shell { None, Mail, Report, Both };
    struct Case {
        const char *name;
        bool unnamable, untagged;
        std::function<void(ScriptedDialogs &)> answers;
        QStringList prompts;
        Shell opened;
    };
    // A file without tags leads only to the offer of the report. A file that cannot be added is
    // first named, then leads to the question about the mail and after that to the report. An
    // empty description and a cancelled box end alike: a message, no mail, and still the offer of
    // the report.
    const Case cases[] = {
        {"a file without tags: the report opened", false, true, [](ScriptedDialogs &d) { d.answer(platform::vbYes); },
         {mistakes}, Shell::Report},
        {"the report not opened", false, true, [](ScriptedDialogs &d) { d.answer(platform::vbNo); }, {mistakes},
         Shell::None},
        {"a file not added: the mail sent", true, false,
         [](ScriptedDialogs &d) {
             d.answer(platform::vbOK).answer(platform::vbYes).type(u"I regenerated & waited"_s).answer(platform::vbNo);
         },
         {leftOut, question, what, mistakes}, Shell::Mail},
        {"no actions typed", true, false,
         [](ScriptedDialogs &d) {
             d.answer(platform::vbOK).answer(platform::vbYes).type(QString()).answer(platform::vbOK).answer(
                 platform::vbNo);
         },
         {leftOut, question, what, noActions, mistakes}, Shell::None},
        {"the question cancelled", true, false,
         [](ScriptedDialogs &d) {
             d.answer(platform::vbOK).answer(platform::vbYes).cancelInput().answer(platform::vbOK).answer(
                 platform::vbNo);
         },
         {leftOut, question, what, noActions, mistakes}, Shell::None},
        {"no mail", true, false,
         [](ScriptedDialogs &d) { d.answer(platform::vbOK).answer(platform::vbNo).answer(platform::vbNo); },
         {leftOut, question, mistakes}, Shell::None},
        {"both, mail first", true, true,
         [](ScriptedDialogs &d) {
             d.answer(platform::vbOK).answer(platform::vbYes).type(u"Scanned"_s).answer(platform::vbYes);
         },
         {leftOut, question, what, mistakes}, Shell::Both},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the folder is removed: Qt cannot delete a file with such a name, and the
        // folder would stay behind with it.
        removeUnnamable();
        QDir(music).removeRecursively();
        QDir().mkpath(music);
        put(u"good.mp3"_s, Tags::Both);
        const QString untagged = c.untagged ? put(u"plain.mp3"_s, Tags::None) : QString();
        if (c.unnamable)
            putUnnamable();
        // New for each case, so prompts and calls do not pile up from one case to the next.
        ScriptedDialogs script;
        RecordingShell calls;
        c.answers(script);
        window->Scan().ListRefresh(true);
        QStringList asked;
        for (const Prompt &p : script.prompts())
            asked << p.title + u": "_s + p.text.section(u'\n', 0, 0);
        EXPECT_EQ(asked, c.prompts);
        // No answer may be left over: one that is would mean a prompt that never came.
        EXPECT_TRUE(script.scriptUsedUp());
        // A copy, from which each call is struck once it has been checked. What is left at the end
        // must be nothing.
        std::vector<ShellCall> made = calls.calls();
        if (c.opened == Shell::Mail || c.opened == Shell::Both) {
            ASSERT_FALSE(made.empty());
            const QUrl mail = made.front().url;
            EXPECT_EQ(made.front().kind, ShellCall::OpenUrl);
            EXPECT_EQ(mail.scheme(), u"mailto"_s);
            EXPECT_EQ(mail.path(), QString(maker::kSupportAddress));
            const QUrlQuery query(mail);
            EXPECT_EQ(query.queryItemValue(u"Subject"_s, QUrl::FullyDecoded), u"Bug@Tunedeck"_s);
            const QString actions = c.opened == Shell::Mail ? u"I regenerated & waited"_s : u"Scanned"_s;
            // The system's lines are separated by a lone carriage return and become CR LF in the
            // mail. Sections are parted by an empty line, and the scan's reason comes last.
            const QString body = u"System Info:\r\n"_s + SystemInfoText().replace(u'\r', u"\r\n"_s) +
                                 u"\r\n\r\nActions:\r\n"_s + actions + u"\r\n\r\nError(s) Raised:\r\n"_s +
                                 unnamableReason();
            EXPECT_EQ(query.queryItemValue(u"Body"_s, QUrl::FullyDecoded), body);
            // One link: the "&" typed stays inside the body.
            EXPECT_EQ(mail.toEncoded().count('&'), 1);
            made.erase(made.begin());
        }
        if (c.opened == Shell::Report || c.opened == Shell::Both) {
            // The mail, if there was one, has been struck by now, so in either case one call is
            // left.
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].kind, ShellCall::StartProgram);
            EXPECT_EQ(made[0].program, reportscope);
            EXPECT_EQ(made[0].arguments, QStringList{report()});
            made.clear();
        }
        EXPECT_TRUE(made.empty());
        // The mail goes out as a link, so the user's clipboard must still hold what it held
        // before.
        EXPECT_EQ(platform::clipboard().text(), kUsersClipboard);
        // The report has records exactly when a case had a file without tags or one that could not
        // be named.
        EXPECT_EQ(!ParseReport(bytesOf(report())).Records.isEmpty(), c.untagged || c.unnamable);
    }
}

// What a scan cannot read is named on the screen with its reason, and the
// report has a record of each instead of saying that every file was read.
TEST_F(ScanWindow, WhatTheScanLeftOutIsNamedWithItsReasonOnScreenAndInTheReport)
{
    testing_support::PermissionChecks checks;
    // A user whom file modes do not bind, such as root, would read the locked files and nothing
    // would be left out.
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    showAt(900, 500);
    put(u"good.mp3"_s, Tags::Both);
    const QString locked = put(u"locked.mp3"_s, Tags::Both);
    put(u"Closed/inside.mp3"_s, Tags::Both);
    const QString unnamed = putUnnamable();
    const QString closed = music + u"/Closed"_s;
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    // In the order of the prompts: the list of what was left out, then no mail, then no report.
    dialogs.answer(platform::vbOK).answer(platform::vbNo).answer(platform::vbNo);
    const bool ran = run("submnuRegenerateDatabase");
    // The modes are put back before anything is asserted, which is why the result was kept in a
    // variable. A failing test would otherwise leave a folder that cannot be cleaned away.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(ran);

    // In the order in which both the message and the report must name them. The song inside the
    // closed folder is not listed: the scan never saw it, and the folder stands for it.
    const QList<std::pair<QString, QString>> expected{
        {closed, u"The folder '%1' could not be read: Permission denied"_s.arg(closed)},
        {locked, u"The file '%1' could not be read: Permission denied"_s.arg(locked)},
        {unnamed, unnamableReason()},
    };
    EXPECT_EQ(rowCount(), 1);
    ASSERT_EQ(dialogs.prompts().size(), 3u) << promptTexts().join(u'|').toStdString();
    // First, each one left out and why, as batch mode's log names them.
    const Prompt &told = dialogs.prompts().front();
    EXPECT_EQ(told.kind, Prompt::Message);
    EXPECT_EQ(told.style & platform::vbExclamation, platform::vbExclamation);
    // The heading ends its own line and each entry starts with a line break, which leaves one
    // empty line before the first path.
    QString named = u"These files and folders were left out of the catalogue:\n"_s;
    for (const auto &[path, why] : expected)
        named += u"\n    "_s + path + u"\n  Reason: "_s + why;
    EXPECT_EQ(told.text, named);
    // Then the bug mail and the report are offered as before.
    EXPECT_TRUE(dialogs.prompts()[1].text.startsWith(u"Some files could not be added."_s));
    EXPECT_EQ(dialogs.prompts()[2].title, u"Mistakes"_s);
    EXPECT_TRUE(dialogs.scriptUsedUp());

    // The report, as Reportscope reads it: a record of each, and no claim
    // that every file was read.
    ReportContents contents;
    QString why;
    ASSERT_EQ(ReadReportFile(report(), &contents, &why), ReportFileStatus::Read) << why.toStdString();
    EXPECT_TRUE(contents.Complete());
    // The report closes with the directory scanned and not with the footer for a scan without
    // trouble.
    EXPECT_EQ(contents.End, ReportEnd::Directory);
    QList<std::pair<QString, QString>> records;
    for (const ReportRecord &r : std::as_const(contents.Records))
        records.append({r.Path(), r.Message()});
    EXPECT_EQ(records, expected);
    EXPECT_FALSE(bytesOf(report()).contains("succeded getting"));
}

// A long list names the first ones and counts the rest.
TEST(LeftOutMessage, NamesTheFirstOnesAndCountsTheRest)
{
    struct Case {
        const char *name;
        qsizetype entries;
        QString last; // the message's last line
    };
    // Covers a single entry, the last count at which every one is named, and one beyond it, where
    // three entries over the limit end in "... and 3 more."
    const Case cases[] = {
        {"one", 1, u"  Reason: why 0"_s},
        {"as many as are shown", kLeftOutShown, u"  Reason: why %1"_s.arg(kLeftOutShown - 1)},
        {"three more", kLeftOutShown + 3, u"... and 3 more."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<LeftOutEntry> entries;
        for (qsizetype i = 0; i < c.entries; ++i)
            entries.append({u"/m/%1.mp3"_s.arg(i), u"why %1"_s.arg(i)});
        const QStringList lines = LeftOutMessage(entries).split(u'\n');
        // The shortest message has four lines: the heading, an empty line, a path and its reason.
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.first(), u"These files and folders were left out of the catalogue:"_s);
        EXPECT_EQ(lines.count(u"    /m/0.mp3"_s), 1);
        // With more entries than are shown, the rest must not bring reasons of their own.
        EXPECT_EQ(lines.filter(u"  Reason: "_s).size(), std::min(c.entries, kLeftOutShown));
        EXPECT_EQ(lines.last(), c.last);
    }
}

TEST_F(ScanWindow, AReportThatCannotBeWrittenIsToldOnceAndTheRowsStay)
{
    // A folder where the report's file belongs: the new report cannot be
    // named over it, whoever runs the test.
    put(u"good.mp3"_s, Tags::Both);
    // A file without tags would normally bring the offer to open the report. Here that offer must
    // not come.
    put(u"plain.mp3"_s, Tags::None);
    ASSERT_TRUE(QDir().mkpath(report()));
    // One answer for one prompt: the failure is told once and nothing is asked after it.
    dialogs.answer(platform::vbOK);
    ASSERT_TRUE(run("submnuRegenerateDatabase"));

    EXPECT_EQ(rowCount(), 2);
    // The scan itself counts as completed, since only the report failed and both rows are in the
    // catalogue.
    EXPECT_TRUE(window->Scan().LastScan().Completed);
    ASSERT_EQ(dialogs.prompts().size(), 1u) << promptTexts().join(u'|').toStdString();
    const Prompt &told = dialogs.prompts().front();
    EXPECT_EQ(told.kind, Prompt::Message);
    EXPECT_TRUE(told.text.startsWith(u"The integrity report '%1' could not be written: "_s.arg(report())))
        << told.text.toStdString();
    EXPECT_EQ(told.style & platform::vbExclamation, platform::vbExclamation);
    // No offer to open a report that is not there, and the window is whole again.
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_TRUE(QFileInfo(report()).isDir());
    EXPECT_TRUE(window->TV->isEnabled() && window->LV->isEnabled());
    EXPECT_TRUE(enabled("submnuRegenerateDatabase"));
}

// A full disk is no bug: the scan it stops says so first and offers no bug
// mail for it; Add File says so too.
TEST_F(ScanWindow, AFullDiskIsToldAsSuchAndIsNoBugToMail)
{
    for (int i = 0; i < 5; ++i)
        put(u"song %1.mp3"_s.arg(i), Tags::Both);
    // A report from before, to show that a scan which stops does not replace it.
    home.write(u"app/"_s + kReportFileName, "the last report");
    {
        // The disk is full only as long as this object lives, so the block ends before the
        // catalogue is read back.
        testing_support::DatabaseDiskFills full;
        ASSERT_TRUE(full.active());
        dialogs.answer(platform::vbOK);
        ASSERT_TRUE(run("submnuRegenerateDatabase"));
        // Proves that a write was really turned away. A scan that happened to need no space would
        // make the rest meaningless.
        EXPECT_GT(full.refused(), 0);
    }
    EXPECT_FALSE(window->Scan().LastScan().Completed);
    ASSERT_EQ(dialogs.prompts().size(), 1u) << promptTexts().join(u'|').toStdString();
    const Prompt &told = dialogs.prompts().front();
    EXPECT_EQ(told.kind, Prompt::Message);
    EXPECT_TRUE(told.text.startsWith(u"The disk is full: the catalogue could not be written, so the scan stopped.\n"
                                     u"The files scanned until then are in the catalogue."_s))
        << told.text.toStdString();
    // Then the reason, as the database layer told it.
    EXPECT_TRUE(platform::reasonIsDiskFull(told.text.section(u"\n\n"_s, 1))) << told.text.toStdString();
    EXPECT_EQ(told.style & platform::vbExclamation, platform::vbExclamation);
    EXPECT_TRUE(shell.calls().empty());
    EXPECT_EQ(bytesOf(report()), QByteArray("the last report"));
    EXPECT_EQ(rowCount(), 0);

    const QString song = home.write(u"new/song.mp3"_s, mp3Bytes(u"Song"_s, Tags::Both));
    ScriptedDialogs script;
    // The chooser counts as a prompt of its own, so the message about the disk is the second one.
    script.choose({song});
    script.answer(platform::vbOK);
    {
        testing_support::DatabaseDiskFills full;
        EXPECT_TRUE(run("submnuAddFile"));
    }
    ASSERT_EQ(script.prompts().size(), 2u);
    EXPECT_TRUE(script.prompts()[1].text.startsWith(u"The disk is full.\n\n"_s)) << script.prompts()[1].text.toStdString();
    EXPECT_TRUE(script.scriptUsedUp());
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ScanWindow, ThreeLinesTellTheSystemAndTheProgram)
{
    const QStringList lines = SystemInfoText().split(u'\r');
    ASSERT_EQ(lines.size(), 3);
    // The prefix is five characters long, so a longer line has something after it. What that is
    // depends on the machine and is not compared.
    EXPECT_TRUE(lines[0].startsWith(u"OS = "_s) && lines[0].size() > 5);
    EXPECT_TRUE(lines[1].startsWith(u"IE = "_s) && lines[1].size() > 5);
    EXPECT_EQ(lines[2], u"Tunedeck = "_s + ProgramVersionText());
}

// Scans the same folder again under different kinds of disk and looks at the name stored for it.
TEST_F(ScanWindow, AFolderOnACDGetsTheNameTyped)
{
    put(u"track.mp3"_s, Tags::Both);
    // Holds both kinds of quote, a semicolon and a comment sign. It has to come back from the
    // table unchanged, as plain text and not as part of a statement.
    const QString injection = u"Summer '99\"; DROP TABLE CDs; --"_s;
    struct Case {
        const char *name;
        const char *type;
        std::function<void(ScriptedDialogs &)> answer;
        bool asked;
        // The name stored afterwards. Where none was typed it stays the disc's label, MYDISC.
        QString description;
    };
    const Case cases[] = {
        {"a fixed disk is never named", "Fixed", [](ScriptedDialogs &) {}, false, u"MYDISC"_s},
        {"a removable disk neither", "Removable", [](ScriptedDialogs &) {}, false, u"MYDISC"_s},
        {"the name typed", "CD-ROM", [&](ScriptedDialogs &d) { d.type(injection); }, true, injection},
        {"cancelled", "CD-ROM", [](ScriptedDialogs &d) { d.cancelInput(); }, true, u"MYDISC"_s},
        {"nothing typed", "CD-ROM", [](ScriptedDialogs &d) { d.type(QString()); }, true, u"MYDISC"_s},
    };
    // The CD's row, as the scan of a CD adds it.
    volumes.byPrefix[music] = {u"CD-ROM"_s, u"MYDISC"_s};
    // The first scan already asks for a name, and cancelling leaves the label as the description.
    dialogs.cancelInput();
    window->Scan().ListRefresh(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the name an earlier case typed, so each case starts from the label.
        ado.ExecuteSQL(u"UPDATE CDs SET CDDescription = CDLabel"_s, SQLUpdate);
        volumes.byPrefix[music].type = QString::fromLatin1(c.type);
        // Emptied so that the last entry below belongs to this scan.
        volumes.typeAskedFor.clear();
        ScriptedDialogs script;
        c.answer(script);
        window->Scan().ListRefresh(false);
        EXPECT_EQ(volumes.typeAskedFor.last(), music + u'/');
        ASSERT_EQ(script.prompts().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const Prompt &p = script.prompts()[0];
            EXPECT_EQ(p.kind, Prompt::Input);
            EXPECT_EQ(p.text, u"Type the new name for the CD"_s);
            EXPECT_EQ(p.title, u"CD's Name"_s);
            EXPECT_EQ(p.defaultText, u"MYDISC"_s);
        }
        const ado::RecordsetPtr rows =
            ado.ExecuteSQL(u"SELECT CDLabel, CDDescription FROM CDs"_s, SQLSelect).recordset();
        // However often the folder is scanned, the disc keeps its single row.
        ASSERT_TRUE(rows && rows->RecordCount() == 1);
        EXPECT_EQ(rows->Value(1).toString(), c.description);
    }
    // The song is still there once and still tied to the disc's row after all the scans.
    EXPECT_EQ(testing_support::valueFromOutside(
                  catalogue, u"SELECT COUNT(*) FROM MP3s JOIN CDs ON MP3s.Disk_Label = CDs.ID"_s),
              1);
}

// Adds files one after another to one catalogue. The row counts go up only for the files that were
// new and could be read.
TEST_F(ScanWindow, AddFileAddsOneRowAndAppendsToTheReportOfTheLastScan)
{
    const QString first = put(u"first.mp3"_s, Tags::Both);
    window->Scan().ListRefresh(false);
    // The report has to start with the footer for a scan without trouble, because the first record
    // added must take it away.
    ASSERT_EQ(ParseReport(bytesOf(report())).End, ReportEnd::AllGood);
    // Saved to the stored settings and not to the settings object, so the chooser can only start
    // in this folder if the command reads the store again.
    platform::settings::save(prefs::kProgram, prefs::kPreferences, prefs::kMP3Directory, home.path());
    const QString v1 = home.write(u"new/v1 only.mp3"_s, mp3Bytes(u"One"_s, Tags::V1Only));
    const QString none = home.write(u"new/none.mp3"_s, mp3Bytes(u"x"_s, Tags::None));
    const QString both = home.write(u"new/both.mp3"_s, mp3Bytes(u"Both"_s, Tags::Both));
    struct Case {
        const char *name;
        QString file; // empty: the chooser is cancelled
        std::function<void(ScriptedDialogs &)> answers;
        QStringList prompts; // after the chooser's
        // The total after the case, counted on from the cases before: 1 from the scan, then 2, 3
        // and 4.
        int rows;
        bool treeBuilt;
    };
    const QString notice = u"The integrity report will be updated."_s;
    // The two files with missing tags are added all the same and bring only a message. A file
    // already in the catalogue is passed over without a word, a new row or a new tree.
    const Case cases[] = {
        {"cancelled", QString(), [](ScriptedDialogs &) {}, {}, 1, false},
        {"only an ID3v1 tag", v1, [](ScriptedDialogs &d) { d.answer(platform::vbOK); },
         {u"Tunedeck could not get the ID3v2 information\n\n"_s + notice}, 2, true},
        {"no tag", none, [](ScriptedDialogs &d) { d.answer(platform::vbOK); },
         {u"No ID3's tags were found on '"_s + none + u"'\n\n"_s + notice}, 3, true},
        {"both tags", both, [](ScriptedDialogs &) {}, {}, 4, true},
        {"already catalogued", first, [](ScriptedDialogs &) {}, {}, 4, false},
        {"not added, no mail", putUnnamable(), [](ScriptedDialogs &d) { d.answer(platform::vbNo); },
         {u"The file could not be added. If you think this is a bug, please\nsend me an email with the reason why it "
          u"cannot be added\n\nWould you like to send me an email now?"_s},
         4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        treeLoads.clear();
        ScriptedDialogs script;
        script.choose(c.file.isEmpty() ? QStringList() : QStringList{c.file});
        c.answers(script);
        EXPECT_TRUE(run("submnuAddFile"));
        ASSERT_GE(script.prompts().size(), 1u);
        const Prompt &chooser = script.prompts()[0];
        EXPECT_EQ(chooser.kind, Prompt::OpenFiles);
        EXPECT_EQ(chooser.request.title, u"Select the MP3 file"_s);
        EXPECT_EQ(chooser.request.filter, u"MP3 Files (*.mp3)|*.mp3"_s);
        EXPECT_EQ(chooser.request.initialDir, home.path()); // the setting, read afresh
        QStringList asked;
        // Starts at 1 because the chooser, already checked above, is prompt 0.
        for (size_t i = 1; i < script.prompts().size(); ++i)
            asked << script.prompts()[i].text;
        EXPECT_EQ(asked, c.prompts);
        EXPECT_TRUE(script.scriptUsedUp());
        EXPECT_EQ(rowCount(), c.rows);
        EXPECT_EQ(treeLoads, c.treeBuilt ? QStringList{QString()} : QStringList());
    }
    // The all-good footer went; the two records follow one another, the
    // first carried over with its lines ended by a lone CR.
    EXPECT_EQ(bytesOf(report()), reportHeader() + "  " + v1.toUtf8() +
                                     "\r  Tunedeck could not get the ID3v2 information\r\r\r\n\r\n" +
                                     reportRecord(none, kReportNoTags) + "\r\nDate of creation: " + kWhenText +
                                     "\r\n");
    EXPECT_TRUE(shell.calls().empty());
}

// A group that was opened in the old tree must not count as already opened in the new one, or the
// first click on it would list nothing.
TEST_F(ScanWindow, AfterEveryTreeRebuildTheFirstClickOnAGroupListsIt)
{
    put(u"Artist/song.mp3"_s, Tags::Both);
    window->Scan().ListRefresh(false);
    // The scan before it leaves the tree alone, so the tree is loaded here.
    window->LoadTreeView(QString());
    showAt(900, 600);
    const QString added = home.write(u"new/added.mp3"_s, mp3Bytes(u"Added"_s, Tags::Both));
    const QString group = GroupKey(GroupField::Artist);
    // Each command builds the tree anew in its own way, and all must leave it in the same state.
    const struct {
        const char *name;
        std::function<void()> rebuild;
    } cases[] = {
        {"Refresh Tree", [&] { run("submnuRefreshTree"); }},
        {"Regenerate Database", [&] { run("submnuRegenerateDatabase"); }},
        {"Add File", [&] { dialogs.choose({added}), run("submnuAddFile"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The user opened a group and closed it again before the rebuild.
        window->TV->expand(window->TV->nodes().indexOf(group));
        window->TV->collapse(window->TV->nodes().indexOf(group));
        treeLoads.clear();
        c.rebuild();
        ASSERT_EQ(treeLoads, QStringList{QString()});
        // Empties the list first, so the rows counted below can only come from the click that
        // follows.
        window->Browse().activation.EmptyList();
        window->Browse().activation.OpenNode(group);
        const platform::TreeNode *node = window->TV->nodes().node(group);
        ASSERT_NE(node, nullptr);
        // Without this check a group without children and an empty list would agree and pass.
        ASSERT_GT(node->children.size(), 1u);
        EXPECT_EQ(window->LV->rows().count(), int(node->children.size()));
    }
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

// Follows one listing through both commands: after Add File it is kept and still named, after Add
// Folder it is gone from the list, the address and the pane.
TEST_F(ScanWindow, AfterAddFileAndAddFolderThePaneAndTheAddressDescribeTheList)
{
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
        put(QString::fromLatin1(name), Tags::Both);
    window->Scan().ListRefresh(false);
    window->LoadTreeView(QString());
    showAt(900, 600);
    const QString band = PrefixedKey(kArtistPrefix, u"Band");
    window->Browse().activation.OpenNode(band);
    ASSERT_EQ(window->LV->rows().count(), 3);
    const QString address = window->WEPath->text();
    ASSERT_EQ(address, u"MP3\\By Artist\\Band"_s);
    WebPane &pane = *window->Browse().pane;
    // The pane follows the selection by way of a timer. It has settled when that timer no longer
    // runs, and the wait gives up after two seconds.
    const auto paneSettled = [&] { return QTest::qWaitFor([&] { return !pane.ShowSelectedItems.isActive(); }, 2000); };

    // Every row selected, then none: nothing is said to be selected.
    ASSERT_TRUE(run("submnuSelectAll"));
    ASSERT_TRUE(paneSettled());
    ASSERT_EQ(pane.WebItemType->text().section(u'\n', 0, 0), u"3 mp3 files selected."_s);
    // With every row selected, inverting leaves none.
    ASSERT_TRUE(run("submnuInvertSelection"));
    ASSERT_TRUE(paneSettled());
    EXPECT_TRUE(window->LV->selectedRows().isEmpty());
    EXPECT_EQ(pane.WebItemType->text(), QString());
    EXPECT_EQ(pane.lblInfo->text(), QString());

    // Add File builds the tree anew; the list keeps its listing, whose node
    // the tree selects again and the address names.
    const QString added = home.write(u"new/added.mp3"_s, mp3Bytes(u"Added"_s, Tags::Both));
    dialogs.choose({added});
    ASSERT_TRUE(run("submnuAddFile"));
    // The list keeps the three rows it had: adding a file does not list it.
    EXPECT_EQ(window->LV->rows().count(), 3);
    EXPECT_EQ(window->TV->selectedKey(), band);
    EXPECT_EQ(window->WEPath->text(), address);
    EXPECT_EQ(pane.folderCaption(), u"Band"_s);
    EXPECT_EQ(pane.WebItemType->text(), QString());

    // Add Folder scans, which empties the list: no node is named any more.
    ScriptedDialogs script;
    // The same folder as the file just added, so the scan finds nothing new and has no trouble to
    // report. It must clear the view all the same.
    script.chooseFolder(home.path() + u"/new"_s);
    ASSERT_TRUE(run("submnuAddFolder"));
    EXPECT_EQ(window->LV->rows().count(), 0);
    EXPECT_EQ(window->WEPath->text(), QString());
    EXPECT_EQ(pane.folderCaption(), QString());
    EXPECT_EQ(pane.iconKey(), QString());
    EXPECT_EQ(pane.WebItemName->text(), QString());
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

// Puts a folder's songs beside five rows that must survive, once with the stored flag on and once
// with it off.
TEST_F(ScanWindow, AddFolderScansTheChosenFolderWithoutEmptyingTheCatalogue)
{
    testing_support::addRows(catalogue, testing_support::numberedRows(5));
    home.write(u"Other/one.mp3"_s, mp3Bytes(u"One"_s, Tags::Both));
    home.write(u"Other/Sub/two.mp3"_s, mp3Bytes(u"Two"_s, Tags::None));
    for (const bool storedFlag : {true, false}) {
        SCOPED_TRACE(storedFlag ? "Delete Before Append on" : "off");
        SaveFlag(prefs::kProgram, prefs::kPreferences, prefs::kDeleteBeforeAppend, storedFlag);
        // Left as it is, this flag would let the scan empty the catalogue. The command has to scan
        // without it and afterwards take the stored value back.
        settings.DeleteBeforeAppend = true; // as the preferences left it
        treeLoads.clear();
        ScriptedDialogs script;
        // The folder first, then no to the offer of the report, which the file without tags brings
        // about.
        script.chooseFolder(home.path() + u"/Other"_s).answer(platform::vbNo);
        bool barDuring = true;
        QTimer::singleShot(0, [&] { barDuring = window->PBar->isVisible(); });
        EXPECT_TRUE(run("submnuAddFolder"));
        ASSERT_GE(script.prompts().size(), 1u);
        EXPECT_EQ(script.prompts()[0].kind, Prompt::Folder);
        EXPECT_EQ(script.prompts()[0].defaultText, AppFolder());
        EXPECT_FALSE(barDuring);
        // Five rows from before and two from the folder. The second round finds the same two files
        // and adds nothing.
        EXPECT_EQ(rowCount(), 7);
        EXPECT_EQ(treeLoads, QStringList{QString()});
        // The scan ran over the chosen folder, but the user's own music folder is set as before.
        EXPECT_EQ(settings.MP3Directory, music);
        EXPECT_EQ(settings.DeleteBeforeAppend, storedFlag);
        EXPECT_TRUE(bytesOf(report()).contains("Directory: " + QFile::encodeName(home.path()) + "/Other\r\n"));
    }
    // Cancelled: nothing scanned.
    ScriptedDialogs script;
    // An empty path stands for a cancelled chooser. The command still returns true but asks for no
    // tree.
    script.chooseFolder(QString());
    treeLoads.clear();
    EXPECT_TRUE(run("submnuAddFolder"));
    EXPECT_TRUE(treeLoads.isEmpty());
}

TEST_F(ScanWindow, APlaylistIsAddedUnderANewNameAndRemovedWithItsNode)
{
    // Has every group loaded into the tree, among them the one for the playlists, whose nodes are
    // compared below.
    settings.LoadGroup.fill(true);
    window->LoadTreeView(QString());
    const QString party = home.write(u"lists/Party.m3u"_s, "#EXTM3U\n");
    // Differs from the first file only in its letters' case: another file, but its proposed name
    // collides with the one already taken.
    const QString other = home.write(u"lists/party.M3U"_s, "#EXTM3U\n");
    const QString listKey = GroupKey(GroupField::List);
    struct Case {
        const char *name;
        QString file;
        std::function<void(ScriptedDialogs &)> answers;
        QString proposed; // the name box's default; none when not asked
        // All the playlists after the case as name and path, including those earlier cases added.
        QStringList rows;
        bool refused;
    };
    const Case cases[] = {
        {"cancelled", QString(), [](ScriptedDialogs &) {}, QString(), {}, false},
        {"no name", party, [](ScriptedDialogs &d) { d.type(QString()); }, u"Party"_s, {}, false},
        {"named as proposed", party, [](ScriptedDialogs &d) { d.type(u"Party"_s); }, u"Party"_s,
         {u"Party|"_s + party}, false},
        {"a name taken in other letters", other,
         [](ScriptedDialogs &d) { d.type(u"PARTY"_s).answer(platform::vbOK); }, u"party"_s, {u"Party|"_s + party},
         true},
        {"another name", other, [](ScriptedDialogs &d) { d.type(u"Road & Rail"_s); }, u"party"_s,
         {u"Party|"_s + party, u"Road & Rail|"_s + other}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs script;
        script.choose(c.file.isEmpty() ? QStringList() : QStringList{c.file});
        c.answers(script);
        EXPECT_TRUE(run("submnuAddPlayList"));
        const auto &prompts = script.prompts();
        ASSERT_GE(prompts.size(), 1u);
        EXPECT_EQ(prompts[0].request.filter, u"WinAmp PlayList (*.m3u)|*.m3u"_s);
        EXPECT_EQ(prompts[0].request.initialDir, AppFolder());
        EXPECT_EQ(prompts[0].request.title, u"Select the PlayList file"_s);
        // A null string means that no name is asked for, which holds only when the chooser was
        // cancelled.
        if (!c.proposed.isNull()) {
            ASSERT_GE(prompts.size(), 2u);
            EXPECT_EQ(prompts[1].text, u"Type the name for this PlayList"_s);
            EXPECT_EQ(prompts[1].title, u"PlayList's Name"_s);
            EXPECT_EQ(prompts[1].defaultText, c.proposed);
        }
        // The chooser alone when cancelled, the name box as second prompt, and a message as third
        // when the name is refused.
        EXPECT_EQ(prompts.size(), c.proposed.isNull() ? 1u : c.refused ? 3u : 2u);
        QStringList rows;
        const ado::RecordsetPtr r = ado.ExecuteSQL(u"SELECT * FROM Lists ORDER BY List_Name"_s, SQLSelect).recordset();
        for (r->MoveFirst(); !r->Eof(); r->MoveNext())
            rows << r->Value(0).toString() + u'|' + r->Value(1).toString();
        EXPECT_EQ(rows, c.rows);
        QStringList nodes;
        // The group's node may be missing, in which case no nodes are gathered.
        if (const platform::TreeNode *group = window->TV->nodes().node(listKey))
            for (const platform::TreeNode *n : group->children)
                nodes << n->key + u'|' + n->text;
        QStringList expected;
        // A playlist's node has "&" and its name as key, and the name alone as text. For "Party"
        // that is "&Party|Party".
        for (const QString &row : c.rows)
            expected << u'&' + row.section(u'|', 0, 0) + u'|' + row.section(u'|', 0, 0);
        EXPECT_EQ(nodes, expected);
    }

    // The playlists dialog removes a name: every row of it, and its node.
    dialogs.modal([](QDialog &d) {
        // Runs in place of the user in the dialog: picks the first row, which is Party, and
        // removes it. The cast relies on the command opening this very dialog.
        auto &lists = static_cast<frmLists &>(d);
        lists.LV->setCurrentItem(lists.LV->topLevelItem(0));
        lists.cmdRemove_Click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(run("submnuRemovePlayList"));
    EXPECT_EQ(testing_support::valueFromOutside(catalogue, u"SELECT COUNT(*) FROM Lists"_s), 1);
    EXPECT_FALSE(window->TV->nodes().contains(u"&Party"_s));
    EXPECT_TRUE(window->TV->nodes().contains(u"&Road & Rail"_s));
    // The name is given in other letters than it was stored with, and both the row and the node
    // must still be found.
    EXPECT_TRUE(window->Adds().RemovePlayList(u"ROAD & RAIL"_s));
    EXPECT_FALSE(window->TV->nodes().contains(u"&Road & Rail"_s));
    EXPECT_EQ(testing_support::valueFromOutside(catalogue, u"SELECT COUNT(*) FROM Lists"_s), 0);
}

} // namespace

// The bar counts in int; a scan of more files than an int holds still fills
// it in proportion, and no count leaves it out of its range.
TEST(ScanProgressBar, CountsBeyondAnIntAreShownInProportion)
{
    constexpr qint64 kMost = std::numeric_limits<int>::max();
    struct Case {
        qint64 done, total;
        double share; // of the bar filled
    };
    // Rows on both sides of the largest int, where scaling has to begin. 3,000,000,000 of
    // 6,000,000,000 must still fill half the bar. The row near the end of the 64-bit range catches
    // a calculation that multiplies the count before dividing, since the product would overflow.
    const Case cases[] = {
        {0, 0, 0.0},                          // no file: empty, not busy
        {0, 10, 0.0},
        {5, 10, 0.5},
        {10, 10, 1.0},
        {kMost, kMost, 1.0},                  // the largest count the bar takes as it is
        {kMost, kMost + 1, 1.0},
        {kMost / 2, kMost * 2, 0.25},
        {3'000'000'000, 6'000'000'000, 0.5},
        {6'000'000'000, 6'000'000'000, 1.0},
        {std::numeric_limits<qint64>::max() / 4, std::numeric_limits<qint64>::max(), 0.25},
        {12, 10, 1.0},                        // more done than counted: full, not out of range
        {-1, 10, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        const BarSteps steps = ProgressBarSteps(c.done, c.total);
        // A Qt progress bar whose minimum and maximum are both 0 shows a busy animation, so even a
        // scan of no files needs at least one step.
        EXPECT_GE(steps.maximum, 1);
        EXPECT_GE(steps.value, 0);
        EXPECT_LE(steps.value, steps.maximum);
        // The tolerance covers what scaling to whole steps loses. For the largest int out of one
        // more, the share is below 1.0 by less than a billionth.
        EXPECT_NEAR(double(steps.value) / steps.maximum, c.share, 1e-6);
        // A total that fits is taken as it is, so each file moves the bar by exactly one step.
        if (c.total <= kMost && c.total > 0) {
            EXPECT_EQ(steps.maximum, c.total);
        }
    }
}
