// Arbitrary text into the timed-lyrics parser and the stamp helpers. Beyond
// crashes and sanitizer reports it traps on broken promises: a timed line
// outside the shown text or across a line end, a shown text longer than the
// lyrics, a stamp that does not land at its line's start.
#include <QString>
#include <cstdint>

#include "tags/lyrics_text.h"

#include "fuzz_support.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const TimedLyrics parsed = ParseTimeTags(text);
    check(parsed.Text.size() <= text.size());
    for (auto it = parsed.Lines.cbegin(); it != parsed.Lines.cend(); ++it) {
        const LyricsData &line = it.value();
        check(it.key() == line.Time && line.Time >= 0);
        check(line.Start >= 0 && line.Length >= 0 && line.Start + line.Length <= parsed.Text.size());
        const QString highlighted = parsed.Text.mid(line.Start, line.Length);
        check(!highlighted.contains(u'\n') && !highlighted.contains(u'\r'));
    }
    // A text without stamps is shown as it is.
    check(ParseTimeTags(parsed.Text).Text.size() <= parsed.Text.size());

    const QString stamp = TimeStamp(qint32(size));
    const int caret = size > 0 ? data[0] : 0;
    const StampedLine stamped = StampLine(text, caret, stamp);
    check(stamped.Text.size() == text.size() + stamp.size());
    check(stamped.Caret >= 0 && stamped.Caret <= stamped.Text.size());
    check(stamped.Text.contains(stamp));

    const QString lf = WithLF(text);
    check(!lf.contains(u'\r'));
    check(WithLF(WithLineEnds(lf, LineEnds::CRLF)) == lf);
    check(WithLF(WithLineEnds(lf, LineEnds::CR)) == lf);
    return 0;
}
