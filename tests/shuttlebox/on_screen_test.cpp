// Shuttlebox as a user meets it: started with "/C", the source folder typed
// into the settings window and Move clicked, with real input at screen
// positions; what its window shows while Tunedeck adds the files and once
// the move is done is read back from the X server.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/appfolder.h"
#include "shuttle_fixture.h"
#include "shuttlebox/frmmain.h"
#include "shuttlebox/frmsettings.h"
#include "support/screen.h"

using namespace Qt::StringLiterals;
using namespace testing_support;

namespace shuttle_testing {
namespace {

// The ink two drawings of one text may differ by.
constexpr int kSlack = 2;

frmSettings *settingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSettings *>(w); s && s->isVisible())
            return s;
    return nullptr;
}

class ShuttleOnScreen : public ShuttleTest {
protected:
    ScreenInput input;
};

TEST_F(ShuttleOnScreen, MoveClickedInTheSettingsMovesTheFilesAndTheWindowShowsThemAllDone)
{
    ASSERT_TRUE(input.connected()) << "the X server has no XTEST extension";
    const QStringList names = {u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s};
    for (const QString &n : names)
        put(source, n);

    frmMain form;
    form.move(80, 80);
    // The bar as it looks before anything is moved.
    ASSERT_TRUE(showOnScreen(&form));
    const QImage emptyBar = screenPixels(form.PB);
    form.hide();

    // While Tunedeck adds the moved files, the window says they are all moved.
    QImage barWhileAdding;
    shell.setOnCall([&](const ShellCall &call) {
        if (call.kind == ShellCall::StartProgramAndWait)
            barWhileAdding = screenPixels(form.PB);
    });

    bool clicked = false;
    QTimer::singleShot(0, [&] {
        frmSettings *settings = nullptr;
        if (!QTest::qWaitFor([&] { return (settings = settingsWindow()) != nullptr; }, 5000)
            || !showOnScreen(settings)) {
            ADD_FAILURE() << "the settings window is not shown";
            QCoreApplication::exit(99);
            return;
        }
        // The source folder typed over the box's text, then Move.
        input.click(screenCentre(settings->txtPath[0]));
        input.key(u"ctrl+a"_s);
        input.type(source);
        EXPECT_EQ(settings->txtPath[0]->text(), source);
        EXPECT_TRUE(settings->cmdSave->isEnabled()) << "an edit not saved";
        clicked = true;
        input.click(screenCentre(settings->cmdMove));
    });
    EXPECT_EQ(form.Form_Load(u"/C"_s), frmMain::Done) << qPrintable(dialogs.messages().join(u'|'));
    ASSERT_TRUE(clicked);

    // The files are in the target, Tunedeck was given them, the list made again.
    EXPECT_TRUE(namesIn(source).isEmpty());
    EXPECT_EQ(namesIn(target), names);
    ASSERT_EQ(shell.calls().size(), 2u);
    EXPECT_EQ(shell.calls()[0].arguments.size(), 3);

    EXPECT_GT(filledShare(emptyBar, barWhileAdding), 0.9) << "the bar does not show the files moved";
    EXPECT_TRUE(form.isVisible());
    EXPECT_GT(filledShare(emptyBar, screenPixels(form.PB)), 0.9);
    EXPECT_LE(inkOffText(*form.lblProgress, u"Creating the new Winamp's Playlist file..."_s), kSlack);
}

} // namespace
} // namespace shuttle_testing
