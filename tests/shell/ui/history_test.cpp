#include <gtest/gtest.h>
#include <limits>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "shell/ui/frmHistory.h"
#include "support/printers.h"
#include "support/temp_home.h"

namespace {

const QString kTwelve(12, u' ');

TEST(History, TextRules)
{
    struct Case { const char *name; QList<HistoryEntry> entries; QString built; };
    const Case cases[] = {
        {"first title has no empty line before it, later titles do",
         {{QStringLiteral("[t]Tunedeck"), 0}, {QStringLiteral("[t]1.4.7"), 2}},
         QStringLiteral("[b]Tunedeck[/b]\r\r[b]1.4.7[/b]\r")},
        {"each kind its marker",
         {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}, {QStringLiteral("c"), 4}, {QStringLiteral("d"), 8}},
         QStringLiteral("    <(BugFix)> a\r    <(New)> b\r    <(Changed)> c\r    <(Removed)> d\r")},
        {"kinds compare by equality", {{QStringLiteral("x"), 3}, {QStringLiteral("y"), 6}}, QStringLiteral("x\ry\r")},
        {"continuation keeps its blanks", {{kTwelve + QStringLiteral("files."), 0}}, kTwelve + QStringLiteral("files.\r")},
        {"a new caption gets its suffix", {{QStringLiteral(" 'ByField' "), 16}},
         QStringLiteral("    <(WLG)> 'ByField' caption added in the languages' files.\r")},
        {"but only once", {{QStringLiteral("'X' caption added in the languages'"), 16}},
         QStringLiteral("    <(WLG)> 'X' caption added in the languages'\r")},
    };
    for (const Case &c : cases) {
        QString built;
        for (const HistoryEntry &e : c.entries)
            AddHistoryLine(built, e.line, e.kind);
        EXPECT_EQ(built, c.built) << c.name;
    }
}

TEST(History, FileEntries)
{
    const QList<HistoryEntry> parsed =
        ParseHistory(QStringLiteral("# comment\r\n0\t[t]1.6.31\r\n1\tFixed it\n\nnot an entry\n16\t'Key'\r0\t") + kTwelve
                     + QStringLiteral("more"));
    EXPECT_EQ(parsed, (QList<HistoryEntry>{{QStringLiteral("[t]1.6.31"), 0},
                                           {QStringLiteral("Fixed it"), 1},
                                           {QStringLiteral("'Key'"), 16},
                                           {kTwelve + QStringLiteral("more"), 0}}));

    // The shipped history: the program's title first, the versions in order, 1.6.31 last.
    const QList<HistoryEntry> shipped = ReadHistoryFile(QStringLiteral(TUNEKIT_BIN_DIR "/History.txt"));
    ASSERT_GT(shipped.size(), 12);
    EXPECT_EQ(shipped.front(), (HistoryEntry{QStringLiteral("[t]Tunedeck"), 0}));
    EXPECT_EQ(shipped[1], (HistoryEntry{QStringLiteral("[t]1.4.7"), 0}));
    QStringList titles;
    for (const HistoryEntry &e : shipped)
        if (e.line.startsWith(QLatin1String("[t]")))
            titles << e.line;
    EXPECT_EQ(titles.last(), QStringLiteral("[t]1.6.31"));
    EXPECT_TRUE(ReadHistoryFile(QStringLiteral("/nonexistent/History.txt")).isEmpty());
}

TEST(History, PicturesAndBoldInTheDocument)
{
    QString built;
    AddHistoryLine(built, QStringLiteral("[t]1.0.0"), 0);
    AddHistoryLine(built, QStringLiteral("one <(BugFix)> inside"), 1);
    AddHistoryLine(built, QStringLiteral("an <(Unknown)> marker and a <( lone"), 2);
    QTextDocument doc;
    FillHistoryDocument(doc, built, HistoryPictures());
    const QString plain = doc.toPlainText();
    EXPECT_FALSE(plain.contains(QLatin1String("[b]")) || plain.contains(QLatin1String("[/b]")));
    EXPECT_FALSE(plain.contains(QLatin1String("<(BugFix)>")) || plain.contains(QLatin1String("<(New)>")));
    EXPECT_TRUE(plain.contains(QLatin1String("<(Unknown)>")));
    EXPECT_TRUE(plain.contains(QLatin1String("<( lone")));
    int images = 0;
    bool titleBold = false, lineBold = false;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                images += int(f.length());
            else if (f.text().contains(QLatin1String("1.0.0")))
                titleBold = f.charFormat().fontWeight() == QFont::Bold;
            else if (f.text().contains(QLatin1String("inside")))
                lineBold = f.charFormat().fontWeight() == QFont::Bold;
        }
    // Every occurrence, not only the first: two BugFix pictures and one New.
    EXPECT_EQ(images, 3);
    EXPECT_TRUE(titleBold);
    EXPECT_FALSE(lineBold);
}

// A history of `lines` lines of 250 "<(" each, none closed, with a ")>" on
// the line after an opening and one picture at the end; and its text as the
// document shows it.
struct OpeningsText {
    QString built, expected;
};
OpeningsText markerOpenings(int lines)
{
    OpeningsText t{QStringLiteral("<(BugFix\r)> next line\r"), QStringLiteral("<(BugFix\n)> next line\n")};
    const QString opens = QStringLiteral("<(").repeated(250);
    for (int line = 0; line < lines; ++line) {
        t.built += opens + QStringLiteral("New\r");
        t.expected += opens + QStringLiteral("New\n");
    }
    t.built += QStringLiteral("<(New)> last");
    t.expected += QChar::ObjectReplacementCharacter + QStringLiteral(" last");
    return t;
}

// However many "<(" the text holds, the document is filled in one pass: a
// history of a megabyte of them, none closed, is filled whole. A ")>" on the
// next line closes nothing.
TEST(History, AHistoryFullOfMarkerOpeningsIsFilledWhole)
{
    const auto [built, expected] = markerOpenings(2000);
    QTextDocument doc;
    FillHistoryDocument(doc, built, HistoryPictures());
    EXPECT_EQ(doc.toPlainText(), expected);
    int images = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            images += it.fragment().charFormat().isImageFormat() ? int(it.fragment().length()) : 0;
    EXPECT_EQ(images, 1);
}

// The fill's cost grows with the text, not with its square: four times the
// openings take about four times as long (a search of the rest of the text
// from each "<(" would take sixteen). Small texts, so that a square cost
// shows in seconds; the best of several fills of each, taken in turns, so
// that a busy machine slows both sizes alike or neither.
TEST(History, FillingFourTimesTheTextTakesAboutFourTimesAsLong)
{
    const ImageList pictures = HistoryPictures();
    const QString smallText = markerOpenings(100).built, largeText = markerOpenings(400).built;
    const auto fill = [&](const QString &text) {
        QTextDocument doc;
        QElapsedTimer took;
        took.start();
        FillHistoryDocument(doc, text, pictures);
        return took.nsecsElapsed();
    };
    fill(markerOpenings(20).built); // the first fill's one-time costs
    qint64 small = std::numeric_limits<qint64>::max(), large = small;
    for (int i = 0; i < 7; ++i) {
        small = std::min(small, fill(smallText));
        large = std::min(large, fill(largeText));
    }
    ASSERT_GT(small, 0);
    EXPECT_LT(double(large) / double(small), 8.0)
        << "the fill grows faster than its text (as its square where each \"<(\" searches the rest of the text "
           "again): "
        << small / 1e6 << " ms for 100 lines, " << large / 1e6 << " ms for 400";
}

TEST(History, WindowShowsTheNewestEntryAndLeavesTheClipboard)
{
    testing_support::TempHome home;
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    QList<HistoryEntry> entries;
    for (int v = 0; v < 60; ++v) {
        entries.append({QStringLiteral("[t]1.%1.0").arg(v), 0});
        entries.append({QStringLiteral("Change %1").arg(v), v % 2 ? 2 : 1});
    }
    frmHistory window(entries);
    window.show();
    QScrollBar *bar = window.History->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(window.History->textCursor().atEnd());
    EXPECT_TRUE(window.History->isReadOnly());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("History"));
    EXPECT_EQ(window.lblReference[4]->text(), QStringLiteral("New language caption"));
    EXPECT_FALSE(window.pctReference[0]->pixmap().isNull());
    QTest::keyClick(window.History, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
