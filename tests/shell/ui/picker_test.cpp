/*
 * Drives the folder picker frmExportFile through simulated mouse and key input on a temporary home
 * folder, and checks both the answers it returns and what it leaves on disk. SelectDir blocks
 * until the dialog closes, so tests that call it first register a callback with dialogs.modal; the
 * callback acts on the open picker and hands back its result. Tests that need no modal loop call
 * setPath and click the buttons directly. Typed names and message answers are queued in
 * ScriptedDialogs before the click that will ask for them. Two folders are kept apart throughout:
 * the open one, given by Path(), and the highlighted one, named under the list.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPushButton>
#include <QTest>

#include "shell/ui/frmExportFile.h"
#include "shell/ui/suite_dialogs.h"
#include "support/event_wait.h"
#include "support/modal_driver.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using testing_support::ScriptedDialogs;
using testing_support::TempHome;

namespace {

// Collects the full path of every row in tree order, parents before their children, whether or not
// a row is expanded or scrolled into view. Paths come from PathRole, not from the visible text, so
// two folders with the same name stay distinct.
QStringList listed(const frmExportFile &picker)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(picker.Dirs); *it; ++it)
        out << (*it)->data(0, frmExportFile::PathRole).toString();
    return out;
}

// Gives each test its own folder tree and an empty dialog script. Both members are rebuilt for
// each test, so folders created or deleted in one are not seen by the next.
class FolderPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkpath creates the parents too, so Music and Full exist without being listed. The mix of
        // "Rock" and "jazz" is deliberate input for the sort order: ignoring case, jazz comes
        // first, while a plain character comparison would put Rock first.
        for (const char *f : {"Music/Rock", "Music/jazz", "Empty", "Full/Inner", "incoming"})
            QDir().mkpath(home.home() + u'/' + QString::fromLatin1(f));
    }
    QString at(const char *relative) const { return home.home() + u'/' + QString::fromLatin1(relative); }
    // The folder the line under the list names (a long one is shortened in
    // its middle, its own name kept in view; the whole is its tooltip).
    static QString named(const frmExportFile &picker)
    {
        const QString whole = picker.lblChosen->toolTip();
        const QString shown = picker.lblChosen->text();
        const QChar ellipsis(0x2026);
        // For a shortened text, only the part after the last ellipsis is compared. With
        // "/tmp/a…sic/Rock" on show, the tooltip must end in "sic/Rock". Text that does not fit
        // yields a "<shows ...>" string that equals no expected path, so the caller's comparison
        // fails and prints what was on screen.
        const bool fits = shown == whole || (shown.contains(ellipsis) && whole.endsWith(shown.section(ellipsis, -1)));
        return fits ? whole : QStringLiteral("<shows \"%1\">").arg(shown);
    }
    // A click on the folder's row, where the list shows it.
    static void clickRow(frmExportFile &picker, const QString &folder)
    {
        QTreeWidgetItem *row = nullptr;
        for (QTreeWidgetItemIterator it(picker.Dirs); *it && !row; ++it)
            if ((*it)->data(0, frmExportFile::PathRole).toString() == folder)
                row = *it;
        // ASSERT_TRUE leaves only this helper, which is why it returns void. The test that called
        // it carries on, without the click.
        ASSERT_TRUE(row) << folder.toStdString();
        // A row outside the visible area has a rectangle outside the viewport, and a click there
        // would miss it. Scrolling has to come before visualItemRect is read, since the rectangle
        // moves with the scroll position.
        picker.Dirs->scrollToItem(row);
        QTest::mouseClick(picker.Dirs->viewport(), Qt::LeftButton, {}, picker.Dirs->visualItemRect(row).center());
    }
    TempHome home;
    ScriptedDialogs dialogs;
};

TEST_F(FolderPicker, AnswersTheChosenFolderOrNothing)
{
    // act is the one user action that ends the dialog, and answer is what SelectDir must then
    // return: a null QString for both ways of dismissing it.
    struct Case {
        const char *name;
        std::function<void(frmExportFile &)> act;
        QString answer;
    };
    const Case cases[] = {
        {"ok", [](frmExportFile &p) { QTest::mouseClick(p.cmdOk, Qt::LeftButton); }, at("Music")},
        {"enter", [](frmExportFile &p) { QTest::keyClick(&p, Qt::Key_Return); }, at("Music")},
        {"cancel", [](frmExportFile &p) { QTest::mouseClick(p.cmdCancel, Qt::LeftButton); }, QString()},
        {"close box", [](frmExportFile &p) { p.close(); }, QString()},
        {"a subfolder opened",
         [](frmExportFile &p) {
             const QList<QTreeWidgetItem *> rock =
                 p.Dirs->findItems(QStringLiteral("Rock"), Qt::MatchExactly | Qt::MatchRecursive);
             ASSERT_EQ(rock.size(), 1);
             // Activating a row opens that folder, unlike a click, which only highlights it. The
             // signal is emitted directly, so the case does not depend on which mouse or key
             // gesture the platform's style uses for activation.
             Q_EMIT p.Dirs->itemActivated(rock.front(), 0);
             QTest::mouseClick(p.cmdOk, Qt::LeftButton);
         },
         at("Music/Rock")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmExportFile picker;
        // Registered before SelectDir is called, because that call does not return until the
        // picker has been answered. The callback captures picker by reference and runs while it is
        // open, at which point Path() must already be the start folder.
        dialogs.modal([&](QDialog &) {
            EXPECT_EQ(picker.Path(), at("Music"));
            c.act(picker);
            return picker.result();
        });
        EXPECT_EQ(picker.SelectDir(at("Music")), c.answer);
        // The script logs a modal dialog under its class name, so this shows that the last thing
        // opened was the picker itself and not a message after it.
        EXPECT_EQ(dialogs.prompts().back().text, QStringLiteral("frmExportFile"));
    }
}

// A folder highlighted in the list is the one Ok takes, not the open folder
// above it; the line under the list names the folder Ok will take as the
// highlight moves.
TEST_F(FolderPicker, OkTakesTheHighlightedFolderAndTheDialogSaysWhich)
{
    frmExportFile picker;
    dialogs.modal([&](QDialog &) {
        EXPECT_EQ(named(picker), at("Music")) << "the open folder, before any highlight";
        clickRow(picker, at("Music/Rock"));
        EXPECT_EQ(picker.Path(), at("Music")) << "a click highlights, it does not open";
        EXPECT_EQ(named(picker), at("Music/Rock"));
        // The rows under Music are jazz, then Rock, so one step up from Rock lands on jazz. This
        // covers a highlight moved by key as well as by mouse.
        QTest::keyClick(picker.Dirs, Qt::Key_Up);
        EXPECT_EQ(named(picker), at("Music/jazz"));
        QTest::mouseClick(picker.cmdOk, Qt::LeftButton);
        return picker.result();
    });
    EXPECT_EQ(picker.SelectDir(at("Music")), at("Music/jazz"));
}

TEST_F(FolderPicker, DrivesThenFolders)
{
    frmExportFile picker;
    picker.setPath(at("Music"));
    // Fatal on purpose: the next lines read entries 0 and 1.
    ASSERT_GE(picker.Drives->count(), 2);
    EXPECT_EQ(picker.Drives->itemData(0).toString(), home.home());
    EXPECT_EQ(picker.Drives->itemData(1).toString(), QStringLiteral("/"));
    // The home folder lies under "/" as well, so both entries hold the path; the more specific one
    // must be selected.
    EXPECT_EQ(picker.Drives->currentIndex(), 0); // the home folder holds it
    const QStringList folders = listed(picker);
    // The way down from "/", then the subfolders, letter case kept.
    EXPECT_EQ(folders.first(), QStringLiteral("/"));
    // How many rows come before Music depends on where the temporary home lies, so the comparison
    // starts at Music itself. Nothing may follow its two subfolders.
    EXPECT_EQ(folders.mid(folders.indexOf(at("Music"))),
              (QStringList{at("Music"), at("Music/jazz"), at("Music/Rock")}));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Dir"));
    picker.setTitle(QStringLiteral("Target folder"));
    // Translating again must not put the default title back over one the caller has set.
    picker.Translate();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Target folder"));
}

TEST_F(FolderPicker, NewTakesOneFolderName)
{
    // typed separates two ways of giving no name: nullopt cancels the input box, while a null
    // QString confirms it with nothing in it. Both must end quietly. message says whether a
    // refusal is shown, and created is the new folder relative to home, or nullptr for none.
    struct Case { const char *name; std::optional<QString> typed; bool message; const char *created; };
    const Case cases[] = {
        {"a name", QStringLiteral("Live 1999"), false, "Music/Live 1999"},
        {"nothing typed", QString(), false, nullptr},
        {"input cancelled", std::nullopt, false, nullptr},
        {"a path", QStringLiteral("a/b"), true, nullptr},
        {"climbing out", QStringLiteral("../Escaped"), true, nullptr},
        {"dot", QStringLiteral("."), true, nullptr},
        {"dot dot", QStringLiteral(".."), true, nullptr},
        {"in use", QStringLiteral("Rock"), true, nullptr},
    };
    // One picker serves all the cases, so a refused name must leave it usable for the next. "Live
    // 1999" from the first case stays on disk, which is why the folder count is taken afresh in
    // each round.
    frmExportFile picker;
    picker.setPath(at("Music"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = QDir(at("Music")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (c.typed)
            dialogs.type(*c.typed);
        else
            dialogs.cancelInput();
        // The message appears inside the click on New, so its answer must already be queued by
        // then.
        if (c.message)
            dialogs.answer(platform::vbOK);
        const size_t prompts = dialogs.prompts().size();
        QTest::mouseClick(picker.cmdCreate, Qt::LeftButton);
        // One prompt is the input box; a refusal adds a message, making two. The count taken
        // before the click is also the index of the input box in the log.
        EXPECT_EQ(dialogs.prompts().size(), prompts + (c.message ? 2 : 1));
        const auto &input = dialogs.prompts()[prompts];
        EXPECT_EQ(input.text, QStringLiteral("Type the name of the new folder"));
        EXPECT_EQ(input.title, QStringLiteral("Folder Name"));
        EXPECT_EQ(input.defaultText, QStringLiteral("New Folder Name"));
        const QStringList after = QDir(at("Music")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(after.size(), before.size() + (c.created ? 1 : 0));
        if (c.created)
            EXPECT_TRUE(listed(picker).contains(at(c.created)));
        EXPECT_EQ(picker.Path(), at("Music"));
    }
    // The counts above look only inside Music, so a folder made beside it by "../Escaped" would
    // not show there and is checked for here.
    EXPECT_FALSE(QFileInfo::exists(home.home() + QStringLiteral("/Escaped")));
    // An answer left in the queue would mean that an expected input box or message never appeared.
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

TEST_F(FolderPicker, DeleteRemovesAnEmptyFolderAndStaysOpen)
{
    frmExportFile picker;
    dialogs.modal([&](QDialog &) {
        // No answer is queued for this deletion: an empty folder goes without a question, and the
        // picker then opens its parent, here the home folder.
        picker.setPath(at("Empty"));
        QTest::mouseClick(picker.cmdDelete, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(at("Empty")));
        EXPECT_EQ(picker.Path(), home.home());

        picker.setPath(at("Full"));
        dialogs.answer(platform::vbOK);
        QTest::mouseClick(picker.cmdDelete, Qt::LeftButton);
        // Exactly one message in total also proves that deleting Empty raised none. Full holds
        // Inner, so it is refused and stays the open folder.
        EXPECT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(at("Full/Inner")));
        EXPECT_EQ(picker.Path(), at("Full"));
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(picker.cmdOk, Qt::LeftButton);
        return picker.result();
    });
    // The answer follows the last setPath and not the folder SelectDir was started with.
    EXPECT_EQ(picker.SelectDir(at("Music")), at("Full"));
}

// New and Delete work on the folder the line under the list names, as Ok
// does: the highlighted one, not the open folder above it.
TEST_F(FolderPicker, NewAndDeleteWorkOnTheHighlightedFolder)
{
    frmExportFile picker;
    dialogs.modal([&](QDialog &) {
        clickRow(picker, at("Music/Rock"));
        dialogs.type(QStringLiteral("Live"));
        QTest::mouseClick(picker.cmdCreate, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo(at("Music/Rock/Live")).isDir());
        EXPECT_FALSE(QFileInfo::exists(at("Music/Live")));
        // The new folder must already have a row, since the next step clicks it.
        EXPECT_TRUE(listed(picker).contains(at("Music/Rock/Live")));

        clickRow(picker, at("Music/Rock/Live"));
        EXPECT_EQ(named(picker), at("Music/Rock/Live"));
        QTest::mouseClick(picker.cmdDelete, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_FALSE(QFileInfo::exists(at("Music/Rock/Live")));
        EXPECT_TRUE(QFileInfo(at("Music/Rock")).isDir());
        // With the highlighted folder gone, the choice falls back to its parent Rock and not to
        // Music, where the picker began. Ok then returns that same folder.
        EXPECT_EQ(named(picker), at("Music/Rock"));
        QTest::mouseClick(picker.cmdOk, Qt::LeftButton);
        return picker.result();
    });
    EXPECT_EQ(picker.SelectDir(at("Music")), at("Music/Rock"));
    EXPECT_TRUE(dialogs.scriptUsedUp());
}

// The real dialogs run the picker's own loop, answered from inside it: Ok
// as it opens takes the folder it opened on; Add Folder's way (the home
// folder, "incoming" clicked, Ok) takes the folder clicked, not its parent.
TEST_F(FolderPicker, TheSuiteDialogsChooseFoldersWithIt)
{
    SuiteDialogs suite;
    // While this scope lives, platform::dialogs() leads to suite, so chooseFolder below opens the
    // real picker and not a scripted answer.
    platform::DialogsScope scope(suite);
    const struct {
        // An empty click means Ok is pressed at once. An empty title must leave the picker's own
        // "Select Dir" in place, as the second row expects.
        QString title, start, click, chosen, shownTitle;
    } cases[] = {
        {QStringLiteral("Add Folder"), at("Music/Rock"), QString(), at("Music/Rock"), QStringLiteral("Add Folder")},
        {QString(), home.home(), at("incoming"), at("incoming"), QStringLiteral("Select Dir")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        QString seenTitle;
        QString shown;
        // Has to exist before chooseFolder, which blocks until the window is answered. What the
        // window shows is copied into the outer variables while it is open, and compared after the
        // call returns.
        testing_support::ModalDriver driver([&](QWidget &window) {
            auto *picker = qobject_cast<frmExportFile *>(&window);
            ASSERT_TRUE(picker);
            seenTitle = picker->windowTitle();
            if (!c.click.isEmpty())
                clickRow(*picker, c.click);
            shown = named(*picker);
            QTest::mouseClick(picker->cmdOk, Qt::LeftButton);
        });
        const QString chosen = platform::dialogs().chooseFolder(c.title, c.start);
        EXPECT_FALSE(driver.gaveUp()) << "nobody answered the picker";
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(shown, c.chosen);
        EXPECT_EQ(seenTitle, c.shownTitle);
    }
}

} // namespace
