#pragma once
// Timed lyrics as text: a line is timed by a stamp at its start, minutes and
// seconds in square brackets ("[01:05]Hello" is sung at 65 seconds). The
// lyrics window shows the text without its stamps and keeps the timed lines
// apart; the time-setting window puts stamps in. Everything here works on
// plain text, so a window only hands its box's text in and out.
//
// Lines end at LF, CR LF or CR; positions count characters of the text given.
#include <QMap>
#include <QString>

// One timed line.
struct LyricsData {
    qint32 Time = 0; // whole seconds
    int Start = 0;   // where the line's text begins in the shown text (where its stamp stood)
    int Length = 0;  // characters from Start to the end of that line
};

struct TimedLyrics {
    QString Text;                   // the text as shown: the stamps that timed a line taken out
    QMap<qint32, LyricsData> Lines; // one line per whole second
};

// Takes the time stamps out of `text`. It never fails:
// - a stamp is "[" minutes ":" seconds "]", both decimal numbers that may hold
//   a fraction; the line's time is minutes * 60 + seconds rounded to the
//   nearest whole second, halves to the even one ([00:12.50] is 12, [0:75] is 75);
// - several stamps at one line's start each time that line;
// - a bracket pair that is no stamp ([Chorus: x2], a negative time, one beyond
//   32 bits, a pair across a line end) stays in the text, untimed;
// - a second already timed keeps its first line; the later stamp stays visible;
// - a "]" with no "[" before it is passed over;
// - a bracket pair without a colon ([Intro]) ends the parse: it and every
//   later stamp stay in the text, untimed.
TimedLyrics ParseTimeTags(const QString &text);

// The stamp for a time: "[mm:ss]" (minutes keep every digit beyond two).
QString TimeStamp(qint32 seconds);

struct StampedLine {
    QString Text;
    int Caret = 0; // the start of the line after the stamped one, or the text's end
};
// `stamp` put at the start of the line that holds `caret`; the caret moves on
// to the next line, so that the next stamp goes there.
StampedLine StampLine(const QString &text, int caret, const QString &stamp);

// The line end a text uses: its first one; LF when it has none.
enum class LineEnds { LF, CRLF, CR };
LineEnds LineEndsOf(const QString &text);
// Every CR LF and lone CR as LF, the form a text box holds.
QString WithLF(const QString &text);
// A text with LF line ends given `ends`.
QString WithLineEnds(const QString &lfText, LineEnds ends);
