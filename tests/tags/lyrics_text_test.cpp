// Timed lyrics as text: the stamps taken out with the exact positions of the
// lines they time, the stamp "Set" puts at a line's start, and line ends.
#include <QList>
#include <gtest/gtest.h>

#include "support/printers.h"
#include "tags/lyrics_text.h"

using namespace Qt::StringLiterals;

namespace {

// The expected counterpart of one LyricsData: time in whole seconds, start and length in
// characters of the shown text, not of the text with its stamps. In the CR LF case World starts at
// 7: five letters of Hello and two characters of line end.
struct Line {
    qint32 time;
    int start;
    int length;
};

// Turns the parsed lines into one string, so a single comparison checks them all and a failure
// prints both sides in full. QMap iterates by ascending key, so the order is by time, not by place
// in the text.
QString describe(const QMap<qint32, LyricsData> &lines)
{
    QStringList out;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        // The key is the line's time.
        const LyricsData &l = it.value();
        // A key that differs from the line's own Time gives a text no expectation can produce, so
        // each case also checks that the two agree.
        out << (it.key() == l.Time ? QStringLiteral("%1@%2+%3").arg(l.Time).arg(l.Start).arg(l.Length)
                                   : QStringLiteral("key %1 for time %2").arg(it.key()).arg(l.Time));
    }
    return out.join(u' ');
}

// Writes the same form but keeps the order of the list. Cases must therefore name their lines by
// ascending time: "two stamps, one line" lists 5 before 12 although 12 comes first in the text.
QString describe(const QList<Line> &lines)
{
    QStringList out;
    for (const Line &l : lines)
        out << QStringLiteral("%1@%2+%3").arg(l.time).arg(l.start).arg(l.length);
    return out.join(u' ');
}

} // namespace

TEST(ParseTimeTags, TakesStampsOutAndTimesTheirLinesWithExactPositions)
{
    const struct {
        const char *name;
        // A stamp that is refused stays in the text and counts in later positions: "[-1:05]a" and
        // its line end take 9 characters, so b starts at 9. A second that already has a line is
        // refused too, also when rounding leads to it: 4.5 goes to the even 4, which is taken.
        QString text;
        QString shown;
        // Times must fit a signed 32-bit integer. 35791394 minutes are 2147483640 seconds, so 7
        // more reach the largest value, 2147483647, and 8 more make the stamp plain text.
        QList<Line> lines;
    } cases[] = {
        {"two lines", u"[00:05]Hello\n[00:09]World"_s, u"Hello\nWorld"_s, {{5, 0, 5}, {9, 6, 5}}},
        {"CR LF", u"[00:05]Hello\r\n[00:09]World"_s, u"Hello\r\nWorld"_s, {{5, 0, 5}, {9, 7, 5}}},
        {"CR", u"[00:05]Hello\r[00:09]World"_s, u"Hello\rWorld"_s, {{5, 0, 5}, {9, 6, 5}}},
        {"minutes", u"[01:05]la"_s, u"la"_s, {{65, 0, 2}}},
        {"seconds beyond 59", u"[0:75]la"_s, u"la"_s, {{75, 0, 2}}},
        {"half to even, down", u"[00:12.50]a"_s, u"a"_s, {{12, 0, 1}}},
        {"half to even, up", u"[00:13.5]a"_s, u"a"_s, {{14, 0, 1}}},
        {"fractional minutes", u"[0.5:0]a"_s, u"a"_s, {{30, 0, 1}}},
        {"blanks inside", u"[ 01 : 05 ]a"_s, u"a"_s, {{65, 0, 1}}},
        {"two stamps, one line", u"[00:12][00:05]la"_s, u"la"_s, {{5, 0, 2}, {12, 0, 2}}},
        {"stamp inside a line", u"Hello [00:05]world"_s, u"Hello world"_s, {{5, 6, 5}}},
        {"pair with a colon stays", u"[Chorus: x2]\n[00:05]a"_s, u"[Chorus: x2]\na"_s, {{5, 13, 1}}},
        {"pair later on the line", u"[00:05]Hello [Chorus: x2] world"_s, u"Hello [Chorus: x2] world"_s,
         {{5, 0, 24}}},
        {"no colon ends the parse", u"[Intro]\n[00:05]a"_s, u"[Intro]\n[00:05]a"_s, {}},
        {"no colon after a stamp", u"[00:03]a\n[Intro]\n[00:05]b"_s, u"a\n[Intro]\n[00:05]b"_s, {{3, 0, 1}}},
        {"] before any [", u"a]b\n[00:05]c"_s, u"a]b\nc"_s, {{5, 4, 1}}},
        {"second already timed", u"[00:05]a\n[00:05]b"_s, u"a\n[00:05]b"_s, {{5, 0, 1}}},
        {"same second by rounding", u"[00:04]a\n[00:04.5]b"_s, u"a\n[00:04.5]b"_s, {{4, 0, 1}}},
        {"negative minutes", u"[-1:05]a\n[00:02]b"_s, u"[-1:05]a\nb"_s, {{2, 9, 1}}},
        {"negative seconds", u"[00:-5]a"_s, u"[00:-5]a"_s, {}},
        {"largest 32-bit second", u"[35791394:07]a"_s, u"a"_s, {{2147483647, 0, 1}}},
        {"beyond 32 bits", u"[35791394:08]a"_s, u"[35791394:08]a"_s, {}},
        {"far beyond", u"[1e300:00]a"_s, u"[1e300:00]a"_s, {}},
        {"not numbers", u"[aa:bb]x [:05]y"_s, u"[aa:bb]x [:05]y"_s, {}},
        {"across a line end", u"[00\n:05]a"_s, u"[00\n:05]a"_s, {}},
        {"braces of the text stay", u"{(a)} [00:05]b"_s, u"{(a)} b"_s, {{5, 6, 1}}},
        {"unclosed", u"[00:05 a"_s, u"[00:05 a"_s, {}},
        {"stamp alone", u"[00:05]"_s, u""_s, {{5, 0, 0}}},
        {"empty", u""_s, u""_s, {}},
    };
    for (const auto &c : cases) {
        const TimedLyrics parsed = ParseTimeTags(c.text);
        EXPECT_EQ(parsed.Text, c.shown) << c.name;
        EXPECT_EQ(describe(parsed.Lines), describe(c.lines)) << c.name;
    }
}

// Start and Length must work as they stand as arguments of mid on the shown text, across
// two-character line ends and a bracket pair that stays. World starts at 5 + 2 + 12 + 2 = 21, and
// both of its stamps point there.
TEST(ParseTimeTags, AHighlightCoversTheLinesTextInTheShownText)
{
    const TimedLyrics parsed = ParseTimeTags(u"[00:05]Hello\r\n[Chorus: x2]\r\n[00:09][00:15]World"_s);
    // Asserted before the loop, because a loop over an empty map would pass without checking
    // anything.
    ASSERT_EQ(parsed.Lines.size(), 3);
    for (const LyricsData &line : parsed.Lines) {
        const QString highlighted = parsed.Text.mid(line.Start, line.Length);
        EXPECT_EQ(highlighted, line.Time == 5 ? u"Hello"_s : u"World"_s) << line.Time;
    }
}

TEST(ParseTimeTags, ALongTextWithManyStampsIsOnePass)
{
    QString text;
    // The seconds are all different, so no stamp is refused as a repeat. The last one, 19999, is
    // written as 333 minutes and 19 seconds.
    for (int i = 0; i < 20000; ++i)
        text += TimeStamp(i) + u"line "_s + QString::number(i) + u'\n';
    const TimedLyrics parsed = ParseTimeTags(text);
    ASSERT_EQ(parsed.Lines.size(), 20000);
    // The position of the last line depends on the removal of all the stamps before it, so one
    // wrong length anywhere earlier would shift this text.
    const LyricsData last = parsed.Lines.value(19999);
    EXPECT_EQ(parsed.Text.mid(last.Start, last.Length), u"line 19999"_s);
}

TEST(TimeStamps, StampTheCaretsLineAndMoveToTheNext)
{
    const QString stamp = u"[00:07]"_s;
    const struct {
        const char *name;
        QString text;
        // The caret may stand anywhere in its line; the stamp still goes to the line's start. A
        // caret beyond the text counts as being in the last line.
        int caret;
        QString stamped;
        // The caret afterwards, counted in the stamped text: the start of the next line, or the
        // end of the text if there is none. For caret 5 in "one, two, three" the line starts at 4,
        // and 4 + 7 for the stamp + 3 letters + 1 line end = 15. With CR LF it is 5 + 7 + 3 + 2 =
        // 17.
        int next;
    } cases[] = {
        {"first line", u"one\ntwo"_s, 0, u"[00:07]one\ntwo"_s, 11},
        {"middle of a line", u"one\ntwo\nthree"_s, 5, u"one\n[00:07]two\nthree"_s, 15},
        {"line start", u"one\ntwo\nthree"_s, 4, u"one\n[00:07]two\nthree"_s, 15},
        {"CR LF", u"one\r\ntwo\r\nthree"_s, 6, u"one\r\n[00:07]two\r\nthree"_s, 17},
        {"CR", u"one\rtwo\rthree"_s, 5, u"one\r[00:07]two\rthree"_s, 15},
        {"last line", u"one\ntwo"_s, 7, u"one\n[00:07]two"_s, 14},
        {"stamped again", u"[00:03]one\ntwo"_s, 2, u"[00:07][00:03]one\ntwo"_s, 18},
        {"caret beyond the text", u"one"_s, 99, u"[00:07]one"_s, 10},
        {"empty", u""_s, 0, u"[00:07]"_s, 7},
    };
    for (const auto &c : cases) {
        const StampedLine result = StampLine(c.text, c.caret, stamp);
        EXPECT_EQ(result.Text, c.stamped) << c.name;
        EXPECT_EQ(result.Caret, c.next) << c.name;
    }
    EXPECT_EQ(TimeStamp(65), u"[01:05]"_s);
    EXPECT_EQ(TimeStamp(0), u"[00:00]"_s);
    EXPECT_EQ(TimeStamp(6005), u"[100:05]"_s) << "minutes keep every digit";
    // What TimeStamp writes, ParseTimeTags must read back, also with three digits of minutes: 100
    // * 60 + 5 = 6005.
    EXPECT_EQ(ParseTimeTags(TimeStamp(6005) + u"x"_s).Lines.firstKey(), 6005);
}

TEST(TimeStamps, LineEndsAreToldAndPutBack)
{
    EXPECT_EQ(LineEndsOf(u"a\r\nb"_s), LineEnds::CRLF);
    EXPECT_EQ(LineEndsOf(u"a\rb"_s), LineEnds::CR);
    // With mixed line ends this text, whose first end is LF, is told as LF. A text without any
    // line end is LF as well.
    EXPECT_EQ(LineEndsOf(u"a\nb\r\n"_s), LineEnds::LF);
    EXPECT_EQ(LineEndsOf(u"ab"_s), LineEnds::LF);
    EXPECT_EQ(LineEndsOf(u"ab\r"_s), LineEnds::CR);
    // CR LF becomes one LF, not two, or an empty line would appear between a and b.
    EXPECT_EQ(WithLF(u"a\r\nb\rc\nd"_s), u"a\nb\nc\nd"_s);
    EXPECT_EQ(WithLineEnds(u"a\nb\n"_s, LineEnds::CRLF), u"a\r\nb\r\n"_s);
    EXPECT_EQ(WithLineEnds(u"a\nb"_s, LineEnds::CR), u"a\rb"_s);
    EXPECT_EQ(WithLineEnds(u"a\nb"_s, LineEnds::LF), u"a\nb"_s);
}
