/*
 * Checks where the support window's links lead, which addresses may be opened, and how windows
 * already on screen follow a change of language. RecordingShell stands in for the desktop and
 * keeps each URL it is given, so tests can count and inspect what would have been opened. The
 * language test changes the program-wide language file and calls translateOpenWindows, then puts
 * the built-in texts back.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "db/adoclass.h"
#include "shell/maker.h"
#include "shell/translation.h"
#include "shell/ui/frmLists.h"
#include "shell/ui/frmTechSupport.h"
#include "shell/ui/frmTip.h"
#include "shell/ui/link_label.h"
#include "shell/ui/translatable.h"
#include "shell/web_links.h"
#include "support/printers.h"
#include "support/recording_shell.h"
#include "support/temp_home.h"

using testing_support::RecordingShell;
using testing_support::TempHome;

namespace {

TEST(TechSupport, LinksReachTheShellOrTheCatalogueWindow)
{
    // Created before any click, so that the mail link is recorded here and does not start a mail
    // program.
    RecordingShell shell;
    frmTechSupport window;
    window.show();
    QSignalSpy tutorials(&window, &frmTechSupport::TutorialsRequested);
    QSignalSpy forums(&window, &frmTechSupport::ForumsRequested);
    EXPECT_EQ(window.lblEmail->text(), QString(maker::kSupportAddress));
    EXPECT_EQ(window.Label5->text(), QString(maker::kInstantMessenger));
    QTest::mouseClick(window.lblEmail, Qt::LeftButton);
    QTest::mouseClick(window.lblVisitTutorials, Qt::LeftButton);
    QTest::mouseClick(window.lblVisitForums, Qt::LeftButton);
    QTest::mouseClick(window.Picture2, Qt::LeftButton);
    EXPECT_EQ(tutorials.count(), 1);
    // Two, because both the forum label and Picture2 lead to the forums. These links only emit
    // signals; the mail address is the one click that reaches the shell.
    EXPECT_EQ(forums.count(), 2);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].url, QUrl(QStringLiteral("mailto:") + maker::kSupportAddress));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(TechSupport, WebPagesOpenOnlyOverHttp)
{
    RecordingShell shell;
    // opened is the value OpenWebPage must return. The scheme decides it, whatever its letter
    // case, so "HTTPS:" passes, while a bare path or an empty address is refused.
    struct Case { const char *address; bool opened; };
    const Case cases[] = {{"https://tunekit.example.org/Forums/default.asp", true},
                          {"http://tunekit.example.org/Tutorial%20Index.asp", true},
                          {"HTTPS://tunekit.example.org/", true},
                          {"file:///etc/passwd", false},
                          {"mailto:someone@example.org", false},
                          {"/usr/bin/xterm", false},
                          {"javascript:alert(1)", false},
                          {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(OpenWebPage(QString::fromLatin1(c.address)), c.opened) << c.address;
    // Three of the eight addresses qualify. The count shows that refused ones never reached the
    // shell, beyond the false they returned.
    ASSERT_EQ(shell.calls().size(), 3u);
    // The escaped space must stay "%20": neither decoded to a blank nor escaped again to "%2520".
    EXPECT_EQ(shell.calls()[1].url.toEncoded(), QByteArray("http://tunekit.example.org/Tutorial%20Index.asp"));
    // An address with mail-link syntax inside stays one address.
    OpenMailTo(QStringLiteral("a@b.org?subject=x&body=y"));
    EXPECT_EQ(shell.calls().back().url.scheme(), QStringLiteral("mailto"));
    // Read as an ordinary mail link, the part from "?" on would become a query and set a subject
    // and body. Here it all stays in the path.
    EXPECT_EQ(shell.calls().back().url.path(), QStringLiteral("a@b.org?subject=x&body=y"));
}

TEST(LanguageSwitch, OpenWindowsThatTranslateFollowAtOnce)
{
    TempHome home;
    ADOclass ado;
    // The string is split after \xA4 because a hex escape takes in every hex digit that follows,
    // and the "c" of "chster" is one.
    const QString language = home.write(QStringLiteral("app/Deutsch.wlg"),
                                        "[TechSupport]\nTechnicalSupport=Technische Hilfe\nOkButton=&OK\n"
                                        "[TipsOfTheDay]\nNextTip=&N\xC3\xA4" "chster Tipp\n");
    frmTechSupport support;
    frmTip tip;
    frmLists lists(ado); // fixed texts: no Translate
    support.show();
    tip.show();
    lists.show();
    SetLanguageFilePath(language);
    // A lower bound, as the support and tip windows must both be counted but other open windows
    // may be too.
    EXPECT_GE(translateOpenWindows(), 2);
    EXPECT_EQ(support.windowTitle(), QStringLiteral("Technische Hilfe"));
    EXPECT_EQ(support.lblTechSupport->text(), QStringLiteral("Technische Hilfe"));
    // The language file has no entry for this title, so the English text stays beside translated
    // ones.
    EXPECT_EQ(support.frmForums->title(), QStringLiteral("Online Forums"));
    EXPECT_EQ(tip.cmdNextTip->text(), QStringLiteral("&N\u00E4chster Tipp"));
    EXPECT_EQ(lists.windowTitle(), QStringLiteral("Winamp's PlayLists"));
    EXPECT_EQ(lists.cmdRemove->text(), QStringLiteral("&Remove"));
    // Back to the built-in English.
    SetLanguageFilePath(QString());
    translateOpenWindows();
    EXPECT_EQ(support.windowTitle(), QStringLiteral("Technical Support"));
    EXPECT_EQ(tip.cmdNextTip->text(), QStringLiteral("&Next Tip"));
}

} // namespace
