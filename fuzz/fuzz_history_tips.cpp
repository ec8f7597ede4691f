// Arbitrary bytes as the program folder's history file and tips file: read
// as the History window and the Tip of the Day window read them, the history
// built into its document, the tips shown by the window itself. Beyond
// crashes and sanitizer reports it traps on broken promises: an entry or a
// tip with a line end in it, a line lost or made up, a document whose text is
// not the built history with its markers as pictures, a tip shown that is not
// one of the file's.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include "fuzz_home.h"
#include "fuzz_support.h"
#include "platform/textcodec.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmTip.h"

using fuzzing::check;

namespace {

bool oneLine(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n');
}

// The text with every CR LF and lone CR as LF.
QString withLF(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The lines of a text: joined by LF they give it back, less the one line end
// that may close it.
void checkLines(const QStringList &lines, const QString &text)
{
    QString joined = lines.join(u'\n');
    const QString lf = withLF(text);
    if (lf.endsWith(u'\n'))
        joined += u'\n';
    check(joined == lf);
    for (const QString &line : lines)
        check(oneLine(line));
}

// The document's raw text the built history should give: no bold marks, a
// paragraph end for each CR, U+FFFC for each marker that names a picture.
QString shownText(const QString &built, const ImageList &pictures)
{
    QString out;
    for (qsizetype i = 0; i < built.size();) {
        const QStringView rest = QStringView(built).mid(i);
        if (rest.startsWith(u"[b]")) {
            i += 3;
        } else if (rest.startsWith(u"[/b]")) {
            i += 4;
        } else if (built[i] == u'\r') {
            out += QChar(QChar::ParagraphSeparator);
            ++i;
        } else if (rest.startsWith(u"<(") && rest.indexOf(u")>", 2) > 2
                   && pictures.contains(rest.mid(2, rest.indexOf(u")>", 2) - 2).toString())) {
            out += QChar(QChar::ObjectReplacementCharacter);
            i += rest.indexOf(u")>", 2) + 2;
        } else {
            out += built[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::startApplication<QApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = platform::decodeTextFile(bytes);

    // The history.
    const QString historyFile = fuzzing::appFolder() + QStringLiteral("/History.txt");
    check(fuzzing::writeFile(historyFile, bytes));
    const QList<HistoryEntry> entries = ReadHistoryFile(historyFile);
    check(entries == ParseHistory(text));
    const QStringList lines = platform::splitLines(text);
    check(entries.size() <= lines.size());
    QString built;
    qsizetype next = 0;
    for (const HistoryEntry &e : entries) {
        check(oneLine(e.line));
        // Each entry is the text after the first tab of a line of its own.
        while (next < lines.size() && !lines[next].endsWith(u'\t' + e.line))
            ++next;
        check(next < lines.size());
        ++next;
        const qsizetype before = built.size();
        AddHistoryLine(built, e.line, e.kind);
        check(built.size() > before && built.endsWith(u'\r'));
    }
    qsizetype start = 0, end = 0;
    const QString marker = NextMarker(built, start, end);
    if (!marker.isEmpty())
        check(built.mid(start, 2) == QLatin1String("<(") && built.mid(end, 2) == QLatin1String(")>")
              && built.mid(start + 2, end - start - 2) == marker);
    static const ImageList pictures = HistoryPictures();
    QTextDocument document;
    FillHistoryDocument(document, built, pictures);
    check(document.toRawText() == shownText(built, pictures));

    // The tips, read alone and by their window.
    const QStringList tips = ParseTips(bytes);
    checkLines(tips, text);
    check(fuzzing::writeFile(fuzzing::appFolder() + QStringLiteral("/TIPOFDAY.TXT"), bytes));
    frmTip window{QRandomGenerator(quint32(size))};
    check(window.Tips() == tips);
    for (int click = 0; click < 3 && !tips.isEmpty(); ++click) {
        check(window.CurrentTip() >= 1 && window.CurrentTip() <= tips.size());
        check(window.lblTipText->text() == tips[window.CurrentTip() - 1]);
        window.cmdNextTip->click();
    }
    return 0;
}
