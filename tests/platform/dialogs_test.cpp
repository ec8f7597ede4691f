#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "platform/appfolder.h"
#include "platform/dialogs.h"
#include "platform/eventloop.h"
#include "platform/ui/qt_dialogs.h"
#include "support/modal_driver.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/temp_home.h"

using namespace platform;

// A style packs the button set, the picture and the position of the default button into one
// number. With vbYesNoCancel | vbDefaultButton3 the third button is Cancel, so the answer is
// vbCancel. Without a default-button flag the first button counts, and a picture flag changes
// nothing: vbRetryCancel | vbCritical gives vbRetry.
TEST(Dialogs, DefaultAnswerIsTheDefaultButton)
{
    struct Case { int style; int answer; };
    const Case cases[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel | vbDefaultButton2, vbCancel},
        {vbYesNo | vbQuestion, vbYes},
        {vbYesNo | vbDefaultButton2, vbNo},
        {vbYesNoCancel | vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore | vbDefaultButton2, vbRetry},
        {vbRetryCancel | vbCritical, vbRetry},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultAnswer(c.style), c.answer) << c.style;
}

TEST(Dialogs, ScriptAnswersAndRecordsPrompts)
{
    // While this object lives, MsgBox, InputBox and dialogs() reach it without being handed it.
    testing_support::ScriptedDialogs script;
    // Three answers for the three prompts below, so that scriptUsedUp() can hold once they have
    // been asked.
    script.answer(vbNo).type(QStringLiteral("Disc 1")).chooseFolder(QStringLiteral("/music"));
    EXPECT_EQ(MsgBox(QStringLiteral("Delete it?"), vbYesNo | vbQuestion, QStringLiteral("Tunedeck")), vbNo);
    EXPECT_EQ(InputBox(QStringLiteral("Name?"), {}, QStringLiteral("x")), QStringLiteral("Disc 1"));
    EXPECT_EQ(dialogs().chooseFolder(QStringLiteral("Pick"), {}), QStringLiteral("/music"));
    ASSERT_EQ(script.prompts().size(), 3u);
    EXPECT_EQ(script.prompts()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(script.prompts()[1].defaultText, QStringLiteral("x"));
    // Three prompts are recorded but one message: the texts of the input box and the folder
    // chooser do not count as messages.
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Delete it?")});
    EXPECT_TRUE(script.scriptUsedUp());
    {
        BusyCursor outer;
        BusyCursor inner;
        // Nested cursors count once: with two alive the depth is still 1, and it drops to 0 when
        // both are gone.
        EXPECT_EQ(script.busyDepth(), 1);
    }
    EXPECT_EQ(script.busyDepth(), 0);
}

TEST(Dialogs, ModalWindowsAreDrivenByTheScript)
{
    // Declared outside the script's scope, so that the same window can be shown again after the
    // script is gone.
    QDialog window;
    window.setObjectName(QStringLiteral("frmSample"));
    window.setWindowTitle(QStringLiteral("Sample"));
    auto *box = new QLineEdit(&window);
    {
        testing_support::ScriptedDialogs script;
        bool shownWhileDriven = false;
        // The callback runs inside showModal() and its return value becomes the result. Visibility
        // has to be noted here, because the window is hidden again by the time the call returns.
        script.modal([&](QDialog &d) {
            shownWhileDriven = d.isVisible();
            box->setText(QStringLiteral("typed"));
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(dialogs().showModal(window), QDialog::Accepted);
        EXPECT_TRUE(shownWhileDriven);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("typed"));
        ASSERT_EQ(script.prompts().size(), 1u);
        EXPECT_EQ(script.prompts()[0].kind, testing_support::Prompt::Modal);
        // For a modal window the recorded text is its object name, while the title comes from the
        // window title.
        EXPECT_EQ(script.prompts()[0].text, QStringLiteral("frmSample"));
        EXPECT_EQ(script.prompts()[0].title, QStringLiteral("Sample"));
        EXPECT_TRUE(script.scriptUsedUp());
    }
    // With nobody to ask, a modal window is not shown and counts as cancelled.
    EXPECT_EQ(dialogs().showModal(window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
}

TEST(Dialogs, QtFilterListFromCommonDialogFilter)
{
    // The filter alternates descriptions and patterns between bars, with semicolons inside a
    // pattern. In the first case four pieces make two entries, and "*.mp3;*.m3u" is shown as
    // "(*.mp3 *.m3u)". An empty filter gives an empty list rather than one blank entry.
    const struct {
        const char *filter;
        QStringList shown;
    } cases[] = {
        {"MP3 files|*.mp3;*.m3u|All files|*.*", {"MP3 files (*.mp3 *.m3u)", "All files (*.*)"}},
        // A description that shows its pattern keeps it once.
        {"MP3 Files (*.mp3)|*.mp3", {"MP3 Files (*.mp3)"}},
        {"Report (*.xkp)|*.xkp|All Files (*.*)|*.*", {"Report (*.xkp)", "All Files (*.*)"}},
        // The patterns shown are the ones the filter uses.
        {"MP3 Files (*.mp3)|*.mp3;*.m3u", {"MP3 Files (*.mp3 *.m3u)"}},
        // Words in brackets are no patterns.
        {"Playlists (M3U)|*.m3u", {"Playlists (M3U) (*.m3u)"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qtFilters(QString::fromLatin1(c.filter)), c.shown) << c.filter;
}

// What the open dialog's list of file types shows.
TEST(Dialogs, TheFileDialogShowsEachPatternOnce)
{
    QtDialogs real;
    QStringList shown;
    testing_support::ModalDriver driver([&](QWidget &window) {
        // fileTypeCombo is the object name inside Qt's own file dialog. A native dialog has no
        // such child; the list would then stay empty and the last check would fail.
        if (auto *types = window.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        // Closing the window ends the wait in openFiles() with nothing chosen, hence the empty
        // result expected below.
        window.close();
    });
    FileRequest request;
    request.title = QStringLiteral("Add File");
    request.filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3|All Files|*.*");
    request.initialDir = QDir::tempPath();
    EXPECT_TRUE(real.openFiles(request).isEmpty());
    EXPECT_FALSE(driver.gaveUp());
    EXPECT_EQ(shown, (QStringList{QStringLiteral("MP3 Files (*.mp3)"), QStringLiteral("All Files (*.*)")}));
}

namespace {

// The real message box shows `prompt` under `title`; `look` sees it on
// screen, then its Ok button is clicked where the screen shows it.
int showBox(const QString &prompt, const QString &title, const std::function<void(QDialog &, QPushButton &)> &look)
{
    // The answer comes back only after the callback has clicked Ok. A failed ASSERT inside the
    // callback leaves the callback alone, not this function, so the click is then skipped;
    // gaveUp() is asked afterwards to report a box that nobody answered.
    QtDialogs real;
    testing_support::ModalDriver driver([&](QWidget &window) {
        auto *box = qobject_cast<QDialog *>(&window);
        ASSERT_TRUE(box);
        // Sizes and positions mean little before the window is exposed, so both `look` and the
        // click wait for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        auto *buttons = box->findChild<QDialogButtonBox *>();
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        ASSERT_TRUE(ok);
        look(*box, *ok);
        // The click goes to the window at the button's mapped position, not straight to the
        // button. Qt must find the button under that point, so one that is covered or pushed
        // outside the box would not be pressed.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
    });
    const int answer = real.messageBox(prompt, vbOKOnly | vbExclamation, title);
    EXPECT_FALSE(driver.gaveUp()) << "the box was not answered";
    return answer;
}

// Writes width x height + x + y for failure messages: a rectangle at 10,20 that is 300 wide and
// 200 high becomes "300x200+10+20".
std::string text(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// Qt can hold a separate font per widget class; the one for its own title bars, made bold, stands
// for the window manager's title font when widths are measured.
QFont boldTitleFont()
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

} // namespace

// The window manager writes the title in a bold font beside its buttons: the
// box leaves room for both, however short its text.
TEST(Dialogs, AMessageBoxIsAsWideAsItsTitle)
{
    const QFontMetrics fm(boldTitleFont());
    const QString titles[] = {
        QStringLiteral("Tunedeck"),
        QStringLiteral("Tunedeck - the files could not be added to the catalogue"),
        QStringLiteral("Shuttlebox: moving the MP3 files from the source to the target folder"),
    };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        const int answer = showBox(QStringLiteral("Done."), title, [&](QDialog &box, QPushButton &) {
            const QRect screen = box.screen()->availableGeometry();
            // The title's width plus three line heights for the buttons, capped at the screen. A
            // title 500 pixels wide in a font 20 high needs 560, but on a screen 480 wide it needs
            // just 480.
            const int needed = std::min(fm.horizontalAdvance(title) + 3 * fm.height(), screen.width());
            EXPECT_GE(box.width(), needed);
            // The frame's width is used here because the borders outside the box must fit on the
            // screen too.
            EXPECT_LE(box.frameGeometry().width(), screen.width());
        });
        EXPECT_EQ(answer, vbOK);
    }
}

// An input box leaves the title bar room for its whole title too, and still
// takes what is typed into it.
TEST(Dialogs, AnInputBoxIsAsWideAsItsTitle)
{
    const QFontMetrics fm(boldTitleFont());
    const QString titles[] = {
        QStringLiteral("PlayList's Name"),
        QStringLiteral("Tunedeck - type the name under which the playlist is kept in the catalogue"),
    };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        QtDialogs real;
        // A fresh driver for each title, set up before inputBox() blocks.
        testing_support::ModalDriver driver([&](QWidget &window) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QRect screen = window.screen()->availableGeometry();
            const int needed = std::min(fm.horizontalAdvance(title) + 3 * fm.height(), screen.width());
            EXPECT_GE(window.width(), needed);
            EXPECT_LE(window.frameGeometry().width(), screen.width());
            auto *edit = window.findChild<QLineEdit *>();
            auto *buttons = window.findChild<QDialogButtonBox *>();
            QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            ASSERT_TRUE(edit && ok);
            EXPECT_EQ(edit->text(), QStringLiteral("Old name"));
            // Selecting the old text makes the typing replace it. Without this the keys would be
            // added to "Old name" and the comparison at the end would fail.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("Road songs"));
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&window, ok->rect().center()));
        });
        QString typed;
        // The return value tells that Ok was pressed; the text itself comes back through the
        // pointer.
        EXPECT_TRUE(real.inputBox(QStringLiteral("Type the name for this PlayList"), title, QStringLiteral("Old name"),
                                  &typed));
        EXPECT_FALSE(driver.gaveUp()) << "the box was not answered";
        EXPECT_EQ(typed, QStringLiteral("Road songs"));
    }
}

// A list of many files scrolls inside a box that fits the screen, and its Ok
// button lies on the screen where the mouse can reach it.
TEST(Dialogs, AMessageBoxListingManyFilesFitsTheScreen)
{
    // One heading and 500 paths make 501 lines. Both %1 marks in a path take the same number, so
    // file 7 reads "Artist 7/Album/7 - ...".
    QStringList lines{QStringLiteral("These files could not be added:")};
    for (int i = 1; i <= 500; ++i)
        lines << QStringLiteral("/home/user/Music/Artist %1/Album/%1 - A song with a long name.mp3").arg(i);
    const int answer = showBox(lines.join(u'\n'), QStringLiteral("Tunedeck"), [&](QDialog &box, QPushButton &ok) {
        const QRect screen = box.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box.frameGeometry()))
            << "box " << text(box.frameGeometry()) << " screen " << text(screen);
        // The button's rectangle is relative to its parent, so it is moved to screen coordinates
        // before it is compared with the screen.
        const QRect okOnScreen(ok.mapToGlobal(QPoint(0, 0)), ok.size());
        EXPECT_TRUE(screen.contains(okOnScreen)) << "Ok at " << text(okOnScreen);
        // widgetAt() gives the topmost widget at a point, so this fails if something covers the
        // button or it is clipped away.
        EXPECT_EQ(QApplication::widgetAt(okOnScreen.center()), &ok);
        // Every line can be scrolled to.
        auto *area = box.findChild<QScrollArea *>();
        ASSERT_TRUE(area);
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        // The bar's maximum is the furthest scroll offset; adding the visible height gives the
        // lowest point that can be shown. With content 9000 high and a viewport of 600, the
        // maximum must be at least 8400.
        EXPECT_GE(area->verticalScrollBar()->maximum() + area->viewport()->height(), area->widget()->height());
        // Makes sure the list really is taller than the screen; otherwise the checks above would
        // prove little.
        EXPECT_GT(area->widget()->height(), screen.height());
    });
    EXPECT_EQ(answer, vbOK);
}

// A short text of a few lines, in a box with or without a picture, shows
// whole: neither scroll bar, and the text's area as large as the text.
TEST(Dialogs, AShortTextShowsWholeWithoutScrollBars)
{
    const QString prompt = QStringLiteral("You're database is corrupted. Download the last version\n"
                                          "of 'To Upgrade.mdb' and run the 'Upgrade'. Would you like to go to\n"
                                          "the download page now?");
    // 0 adds no picture to the style. The cast gives both values one type, which the braced list
    // needs.
    for (const int picture : {0, int(vbExclamation)}) {
        SCOPED_TRACE(picture);
        QtDialogs real;
        testing_support::ModalDriver driver([&](QWidget &window) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // Scroll bars may come or go in a later layout pass, so events run a little longer
            // before the box is judged.
            QTest::qWait(100);
            auto *area = window.findChild<QScrollArea *>();
            ASSERT_TRUE(area);
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            // Hidden bars alone do not prove that the text fits, as it could be cut off; the
            // viewport must also be as large as the text asks for.
            EXPECT_GE(area->viewport()->width(), area->widget()->sizeHint().width());
            EXPECT_GE(area->viewport()->height(), area->widget()->sizeHint().height());
            auto *buttons = window.findChild<QDialogButtonBox *>();
            QPushButton *yes = buttons ? buttons->button(QDialogButtonBox::Yes) : nullptr;
            ASSERT_TRUE(yes);
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, yes->mapTo(&window, yes->rect().center()));
        });
        EXPECT_EQ(real.messageBox(prompt, vbYesNo | picture, QStringLiteral("Corrupted file")), vbYes);
        EXPECT_FALSE(driver.gaveUp()) << "the box was not answered";
    }
}

TEST(AppFolder, FollowsTunekitHome)
{
    // Redirects the home folders for the length of the test, so the paths below lie in a temporary
    // place.
    testing_support::TempHome home;
    EXPECT_EQ(appFolder(), home.appFolder());
    EXPECT_EQ(configFolder(), home.configHome() + QStringLiteral("/tunekit"));
    // The configuration folder must exist on disk, not merely be named.
    EXPECT_TRUE(QDir(configFolder()).exists());
    EXPECT_EQ(dataHome(), home.dataHome());
}
