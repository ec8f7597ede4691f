/*
 * Tests how the tip window reads its tips file, picks tips at random and stores its
 * show-at-startup box. A window given a generator with a known seed must show the same sequence
 * that draws() works out independently, so random choice can be checked exactly. The file is
 * written before the window is built, since the constructor loads it and shows the first tip.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/ui/frmTip.h"
#include "support/printers.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// Shared by the windows and by draws(); the expected sequences hold only while both start from the
// same seed.
constexpr quint32 kSeed = 20240531;

// The tips a generator seeded with kSeed draws from `count` tips.
QList<int> draws(int count, int n)
{
    QRandomGenerator random(kSeed);
    QList<int> out;
    // bounded(count) gives 0 to count - 1, so adding 1 gives tip numbers from 1 to count. The
    // window must draw once for each tip shown, or the two sequences drift apart.
    for (int i = 0; i < n; ++i)
        out << int(random.bounded(quint32(count))) + 1;
    return out;
}

TEST(Tips, SeededDrawsFromEveryLineOfTheFile)
{
    // A blank line between tips counts as an empty tip, but the final line end adds none: the
    // first case has four entries, the third empty. In the last case the byte E9 is not valid
    // UTF-8 before a space, so the text must be read as Windows-1252.
    struct Case { const char *name; QByteArray bytes; QStringList tips; };
    const Case cases[] = {
        {"CR LF", "First tip\r\nSecond tip\r\n\r\nFourth tip\r\n",
         {QStringLiteral("First tip"), QStringLiteral("Second tip"), QString(), QStringLiteral("Fourth tip")}},
        {"LF, no final line end", "Erster Tipp\nZweiter Tipp",
         {QStringLiteral("Erster Tipp"), QStringLiteral("Zweiter Tipp")}},
        {"UTF-8", "Caf\xC3\xA9 tip\r\n", {QStringLiteral("Caf\u00E9 tip")}},
        {"Windows-1252", "Caf\xE9 \x93quoted\x94\r\n", {QStringLiteral("Caf\u00E9 \u201Cquoted\u201D")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        home.write(QStringLiteral("app/TIPOFDAY.TXT"), c.bytes);
        frmTip window{QRandomGenerator(kSeed)};
        EXPECT_EQ(window.Tips(), c.tips);
        // Six draws: the first is made as the window opens and five come from clicks on Next. Tip
        // numbers start at 1 and the list at 0, so tip 3 is c.tips[2].
        const QList<int> expected = draws(int(c.tips.size()), 6);
        EXPECT_EQ(window.CurrentTip(), expected[0]);
        EXPECT_EQ(window.lblTipText->text(), c.tips[expected[0] - 1]);
        for (int i = 1; i < expected.size(); ++i) {
            QTest::mouseClick(window.cmdNextTip, Qt::LeftButton);
            EXPECT_EQ(window.CurrentTip(), expected[i]);
            EXPECT_EQ(window.lblTipText->text(), c.tips[expected[i] - 1]);
        }
    }
}

TEST(Tips, MissingOrEmptyFile)
{
    TempHome home;
    {
        // With no file at all, a built-in text is shown and Next keeps it. An existing but empty
        // file, further down, gives an empty text instead.
        frmTip window{QRandomGenerator(kSeed)};
        EXPECT_EQ(window.lblTipText->text(), QStringLiteral("... that you can download the tips file from the web site?"));
        QTest::mouseClick(window.cmdNextTip, Qt::LeftButton);
        EXPECT_EQ(window.lblTipText->text(), QStringLiteral("... that you can download the tips file from the web site?"));
        EXPECT_FALSE(window.LoadTips(QString()));
        EXPECT_FALSE(window.LoadTips(home.file(QStringLiteral("nothing.txt"))));
    }
    home.write(QStringLiteral("app/TIPOFDAY.TXT"), "");
    frmTip window{QRandomGenerator(kSeed)};
    EXPECT_TRUE(window.Tips().isEmpty());
    EXPECT_TRUE(window.lblTipText->text().isEmpty());
    // Loads into a window that is already open. With a single tip each draw has to give tip 1,
    // whatever the generator does.
    EXPECT_TRUE(window.LoadTips(home.write(QStringLiteral("more.txt"), "Only tip\r\n")));
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(window.cmdNextTip, Qt::LeftButton);
        EXPECT_EQ(window.lblTipText->text(), QStringLiteral("Only tip"));
    }
}

TEST(Tips, ShowAtStartupIsWrittenAtEachClick)
{
    TempHome home;
    const auto stored = [] {
        return platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kShowTipsAtStartup);
    };
    frmTip window;
    EXPECT_TRUE(window.chkLoadTipsAtStartup->isChecked()); // on by default
    window.show();
    // The setting is stored at the click itself, with the window still open. The third click turns
    // it off, and the new window at the end shows that Escape did not take that back.
    window.chkLoadTipsAtStartup->click();
    EXPECT_EQ(stored(), QStringLiteral("0"));
    window.chkLoadTipsAtStartup->click();
    EXPECT_EQ(stored(), QStringLiteral("1"));
    window.chkLoadTipsAtStartup->click();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    frmTip again;
    EXPECT_FALSE(again.chkLoadTipsAtStartup->isChecked());
}

TEST(Tips, ShippedTipsAreReadableText)
{
    // Reads the tips file from a folder fixed at build time, joined to the name as one string
    // literal.
    QFile f(QStringLiteral(TUNEKIT_BIN_DIR "/TIPOFDAY.TXT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QStringList tips = ParseTips(bytes);
    EXPECT_GE(tips.size(), 20);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (const QString &tip : tips) {
        EXPECT_FALSE(tip.trimmed().isEmpty());
        // U+FFFD is what a decoder puts in place of bytes it cannot read, so finding it would mean
        // that the file's encoding was misread.
        EXPECT_FALSE(tip.contains(u'\uFFFD'));
    }
}

} // namespace
