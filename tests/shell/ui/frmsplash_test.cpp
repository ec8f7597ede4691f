/*
 * Drives the one window that serves as both start-up splash and about box, using real key presses,
 * clicks and timer waits. The fixture builds a fresh window for each test and counts the calls of
 * its start-up callback, so a test can tell a first closing, which runs it, from later ones, which
 * must not. Child widgets are looked up by object name and checked for text and visibility. The
 * language file path is set outside the window and takes effect when Translate is called.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/twips.h"
#include "shell/maker.h"
#include "shell/translation.h"
#include "shell/ui/frmsplash.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/temp_home.h"

using testing_support::RecordingShell;
using testing_support::TempHome;

namespace {

class Splash : public testing::Test {
protected:
    void SetUp() override
    {
        SplashSetup setup;
        setup.programName = QStringLiteral("Tunedeck");
        setup.version = QStringLiteral("1.4.12");
        // The lambda writes to the fixture's counter, so the window must not outlive the fixture.
        setup.afterSplash = [this] { ++afterSplash; };
        splash = std::make_unique<frmSplash>(std::move(setup));
    }
    // The path is set through a free function and so outlasts the window; clearing it here keeps a
    // test that stops early from passing its captions on to the next.
    void TearDown() override { SetLanguageFilePath(QString()); }

    // findChild gives null when no child has both this name and this type, and callers dereference
    // the result at once, so a renamed widget crashes the test instead of failing a check.
    template <typename T>
    T *child(const char *name) { return splash->findChild<T *>(QString::fromLatin1(name)); }
    // isVisibleTo asks whether the child would show if the window did, so this works even before
    // the first ShowSplash.
    bool shown(const char *name) { return child<QWidget>(name)->isVisibleTo(splash.get()); }

    // Members are destroyed in reverse order: the window goes first, while the counter its
    // callback increments still exists.
    TempHome home;
    int afterSplash = 0;
    std::unique_ptr<frmSplash> splash;
};

} // namespace

TEST_F(Splash, TwoModesTwoHeightsOneWidth)
{
    // The third row repeats the first, to prove that switching back from the about box undoes its
    // height, labels and default button.
    struct Case { frmSplash::Mode mode; int heightTwips; bool progress; bool copyright; };
    const Case cases[] = {
        {frmSplash::Mode::Splash, 4980, true, false},
        {frmSplash::Mode::About, 6015, false, true},
        {frmSplash::Mode::Splash, 4980, true, false},
    };
    for (const Case &c : cases) {
        splash->ShowSplash(c.mode);
        EXPECT_EQ(splash->mode(), c.mode);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->height(), platform::pixelsFromTwips(c.heightTwips));
        EXPECT_EQ(splash->width(), platform::pixelsFromTwips(7485));
        EXPECT_EQ(shown("lblProgress"), c.progress);
        EXPECT_EQ(shown("lblCopyright"), c.copyright);
        EXPECT_EQ(child<QPushButton>("cmdOk")->isDefault(), c.mode == frmSplash::Mode::About);
    }
    EXPECT_EQ(child<QLabel>("LabVers0")->text(), QStringLiteral("Ver.:1.4.12"));
    EXPECT_EQ(child<QLabel>("LabVers1")->text(), QStringLiteral("Ver.:1.4.12"));
}

TEST_F(Splash, KeysOnTheSplashDoNothingTheTimerFinishesStartUpOnce)
{
    splash->ShowSplash(frmSplash::Mode::Splash);
    QTest::keyClick(splash.get(), Qt::Key_Return);
    QTest::keyClick(splash.get(), Qt::Key_Enter);
    QTest::keyClick(splash.get(), Qt::Key_Escape);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(afterSplash, 0);

    splash->StartCloseTimer();
    EXPECT_TRUE(splash->closeTimerActive());
    QElapsedTimer waited;
    // Started after the close timer, so the measured time can come out slightly shorter than the
    // delay; the check below allows 50 ms for that.
    waited.start();
    // qWaitFor keeps the event loop running, without which the timer could not fire. It returns as
    // soon as the window is hidden, and 3000 ms is just the limit for failing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash->isVisible(); }, 3000));
    EXPECT_GE(waited.elapsed(), frmSplash::kCloseDelayMs - 50);
    EXPECT_EQ(afterSplash, 1);

    // Later uses of the window are the about box; none of them finishes start-up again.
    splash->ShowSplash(frmSplash::Mode::About);
    splash->close();
    EXPECT_EQ(afterSplash, 1);
}

TEST_F(Splash, AboutBoxClosesWithEscapeEnterOrOkAndNothingElseHappens)
{
    // Start-up is over: the splash has closed.
    splash->ShowSplash(frmSplash::Mode::Splash);
    // Closing by hand runs the callback just as the timer does, so the count is already 1 before
    // the about box is tried.
    splash->close();
    ASSERT_EQ(afterSplash, 1);
    // 0 is Escape, 1 is Return and 2 is the button. Each round shows the window again, so one
    // window has to survive repeated closing.
    for (int how = 0; how < 3; ++how) {
        splash->ShowSplash(frmSplash::Mode::About);
        ASSERT_TRUE(splash->isVisible());
        if (how == 0)
            QTest::keyClick(splash.get(), Qt::Key_Escape);
        else if (how == 1)
            QTest::keyClick(splash.get(), Qt::Key_Return);
        else
            child<QPushButton>("cmdOk")->click();
        EXPECT_FALSE(splash->isVisible()) << how;
    }
    EXPECT_EQ(afterSplash, 1);
}

TEST_F(Splash, ProgressShowsAmpersandsAsTyped)
{
    splash->ShowSplash(frmSplash::Mode::Splash);
    splash->SetProgress(QStringLiteral("Reading Simon & Garfunkel"));
    EXPECT_EQ(splash->progressText(), QStringLiteral("Reading Simon & Garfunkel"));
    EXPECT_EQ(child<QLabel>("lblProgress")->textFormat(), Qt::PlainText);
    // As a progress sink, for the operations that report their steps.
    platform::ProgressSink &sink = *splash;
    // Goes through the base reference, which proves that the interface call ends in the same label
    // as SetProgress.
    sink.setProgressText(QStringLiteral("Loading tree"));
    EXPECT_EQ(splash->progressText(), QStringLiteral("Loading tree"));
    // A write to the hidden window sets the text without showing it.
    splash->hide();
    splash->SetProgress(QStringLiteral("Scanning"));
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(splash->progressText(), QStringLiteral("Scanning"));
}

TEST_F(Splash, TranslatorFrameOnlyWithATranslatorAndCaptionsFromTheLanguageFile)
{
    EXPECT_FALSE(shown("frmTranslation"));
    SetLanguageFilePath(home.write(QStringLiteral("app/Español.wlg"),
                                   "[Splash]\nProgrammedBy=Programado por:\nOkButton=&Aceptar\n"
                                   "[TranslationInfo]\nTitle=Español\nTranslatedBy=Traducido por:\n"
                                   "Translator=Lucía\n"));
    splash->Translate();
    EXPECT_TRUE(shown("frmTranslation"));
    EXPECT_EQ(child<QGroupBox>("frmTranslation")->title(), QStringLiteral("Español"));
    EXPECT_EQ(child<QLabel>("lblTranslator")->text(), QStringLiteral("Lucía"));
    EXPECT_EQ(child<QLabel>("lblProgrammed")->text(), QStringLiteral("Programado por:"));
    EXPECT_EQ(child<QPushButton>("cmdOk")->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(child<QLabel>("lblMail")->text(), QStringLiteral("E-mail:")); // not in the file

    // With no language file set, the next Translate must bring back the built-in captions and hide
    // the frame, not keep the Spanish ones.
    SetLanguageFilePath(QString());
    splash->Translate();
    EXPECT_FALSE(shown("frmTranslation"));
    EXPECT_EQ(child<QLabel>("lblProgrammed")->text(), QStringLiteral("Programmed By:"));
    EXPECT_EQ(child<QPushButton>("cmdOk")->text(), QStringLiteral("&Ok"));
}

TEST_F(Splash, MailLinkThroughTheShellAndHistoryOnlyWithSomeoneToShowIt)
{
    RecordingShell shell;
    splash->ShowSplash(frmSplash::Mode::About);
    QLabel *mail = child<QLabel>("lblEmail");
    QTest::mouseClick(mail, Qt::LeftButton);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl(QStringLiteral("mailto:") + QString(maker::kSupportAddress)));

    // Nothing is connected to historyRequested yet, so the button is disabled. The spy below
    // counts as a receiver, and showing the window again lets it notice the new connection.
    EXPECT_FALSE(child<QPushButton>("cmdHistory")->isEnabled());
    QSignalSpy history(splash.get(), &frmSplash::historyRequested);
    splash->ShowSplash(frmSplash::Mode::About);
    ASSERT_TRUE(child<QPushButton>("cmdHistory")->isEnabled());
    child<QPushButton>("cmdHistory")->click();
    EXPECT_EQ(history.size(), 1);
}
