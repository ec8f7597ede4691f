/*
 * Builds a dialog that shows a list of version changes as rich text, with a legend of the pictures
 * above it. Text passes through three forms: ParseHistory turns tab-separated lines into entries,
 * AddHistoryLine joins these into one string holding bold tags and picture markers, and
 * FillHistoryDocument walks that string and writes it into the document. The entry constructor
 * drives the last two steps after it has built the widgets, because the legend must exist before
 * Translate can caption and measure it. markerOf, kLegend and HistoryPictures are tied together by
 * the marker names, which must be spelled alike in all three.
 */
#include "shell/ui/frmHistory.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/files.h"
#include "platform/textcodec.h"
#include "platform/twips.h"
#include "platform/ui/fixed_dialog.h"
#include "shell/paths.h"
#include "shell/translation.h"

namespace {

// Upper limit of one read, 1048576 bytes. What lies beyond it in a longer file is not shown, and
// the entry at the cut may lose its end.
constexpr qint64 kMaxHistoryBytes = 1024 * 1024;
const QString kTitleTag = QStringLiteral("[t]");
const QString kBoldOn = QStringLiteral("[b]");
const QString kBoldOff = QStringLiteral("[/b]");
const QString kMarkerOpen = QStringLiteral("<(");
const QString kMarkerClose = QStringLiteral(")>");

// Compares whole values, not bits: 8 gives "Removed", but 3 (1 and 2 together) gives an empty
// name, which AddHistoryLine takes as "no picture". A name added here needs a picture of the same
// name, or the reader sees the raw marker text.
QString markerOf(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("BugFix");
    case 2: return QStringLiteral("New");
    case 4: return QStringLiteral("Changed");
    case 8: return QStringLiteral("Removed");
    case 16: return QStringLiteral("WLG");
    default: return {};
    }
}

// The legend: caption as designed, its language key, and its picture.
struct Legend {
    const char *caption;
    const char *key;
    const char *marker;
};
// The row number is also the index into pctReference and lblReference, so the order here is the
// order of the legend from left to right. Key and marker may differ in a row: "Change" is looked
// up for the caption, "Changed" for the picture.
constexpr Legend kLegend[5] = {{"Bug Fix", "BugFix", "BugFix"},
                               {"Change", "Change", "Changed"},
                               {"New Feature", "NewFeature", "New"},
                               {"Removed Feature", "RemovedFeature", "Removed"},
                               {"New language caption", "NewLanguageCaption", "WLG"}};

QPixmap drawPicture(const QColor &fill, const std::function<void(QPainter &)> &mark)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined contents; without this fill the corners outside the rounded
    // square would show garbage.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(fill.darker(140));
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps its straight
    // edges sharp under antialiasing.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    mark(painter);
    return p;
}

} // namespace

// Example: "16<TAB>German" gives kind 16 and line "German". Only the first tab separates, so later
// tabs and leading spaces stay in the text. A number without a picture, such as 0, still makes an
// entry.
QList<HistoryEntry> ParseHistory(const QString &text)
{
    QList<HistoryEntry> entries;
    for (const QString &line : platform::splitLines(text)) {
        const qsizetype tab = line.indexOf(u'\t');
        // Covers both a line without a tab (-1) and one that begins with a tab (0), where the kind
        // would be empty.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int kind = line.left(tab).trimmed().toInt(&ok);
        if (ok)
            entries.append({line.mid(tab + 1), kind});
    }
    return entries;
}

QList<HistoryEntry> ReadHistoryFile(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened gives the same empty list as a file without entries; the caller
    // is not told which it was.
    if (!platform::openRegularFile(f))
        return {};
    return ParseHistory(platform::decodeTextFile(f.read(kMaxHistoryBytes)));
}

// The text of an entry is not escaped, so "[b]" or a known marker inside it takes effect later in
// FillHistoryDocument. For a title the kind is ignored.
void AddHistoryLine(QString &text, const QString &line, int kind)
{
    if (line.startsWith(kTitleTag)) {
        // This extra CR makes the empty paragraph between versions: "[t]2.0" added to an empty
        // text gives "[b]2.0[/b]" and a CR, while added to a filled one it gets a CR in front as
        // well.
        if (!text.isEmpty())
            text += u'\r';
        text += kBoldOn + line.mid(kTitleTag.size()) + kBoldOff + u'\r';
        return;
    }
    QString shown = line;
    // An entry of kind 16 may hold just a language name: " German " becomes "German caption added
    // in the languages' files." One that already contains the phrase, in this exact letter case,
    // is kept as written.
    if (kind == 16 && !line.contains(QLatin1String("caption added")))
        shown = line.trimmed() + QStringLiteral(" caption added in the languages' files.");
    const QString marker = markerOf(kind);
    // Kind 2 with "Search" gives "    <(New)> Search". The indent belongs to the marker, so an
    // entry without a picture starts at the left edge.
    const QString prefix = marker.isEmpty() ? QString() : QStringLiteral("    ") + kMarkerOpen + marker + kMarkerClose + u' ';
    text += prefix + shown + u'\r';
}

// For "<(New)>" searched from 0, start is 0, end is 5 and the name is the 3 characters from
// position 2. An empty result is ambiguous: "<()>" also gives one, with both positions set.
// Without an opening, start is -1 and end keeps its old value; without a closing, start is valid
// and end is -1.
QString NextMarker(const QString &text, qsizetype &start, qsizetype &end, qsizetype from)
{
    start = text.indexOf(kMarkerOpen, from);
    if (start < 0)
        return {};
    end = text.indexOf(kMarkerClose, start + kMarkerOpen.size());
    if (end < 0)
        return {};
    return text.mid(start + kMarkerOpen.size(), end - start - kMarkerOpen.size());
}

void FillHistoryDocument(QTextDocument &document, const QString &built, const ImageList &pictures)
{
    // Must come before the pictures are added, since clearing a document also drops its resources.
    document.clear();
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("marker:") + it.key()),
                             it.value().pixmap(16, 16).toImage());
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bool inBold = false;
    QString run;
    // Writes the collected plain characters in the current weight. It has to run before inBold
    // changes and before a paragraph or picture is inserted; otherwise text would get the wrong
    // weight or land behind what follows it.
    const auto flush = [&] {
        if (!run.isEmpty())
            cursor.insertText(run, inBold ? bold : plain);
        run.clear();
    };
    const QStringView text(built);
    // The next ")>" and the next line end at or after the place looked from,
    // each found once and kept until the walk passes it (-1: none up to the
    // end): however many "<(" the text holds, it is searched once in all.
    qsizetype closeAt = -2;
    // The starting value -2 lies below every search position, so the first "<(" triggers both
    // searches, whereas -1 stops further ones.
    qsizetype lineEnd = -2;
    // Each branch moves i forward by at least one character, which is what ends the loop.
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = text.sliced(i);
        if (rest.startsWith(kBoldOn)) {
            flush();
            inBold = true;
            i += kBoldOn.size();
        } else if (rest.startsWith(kBoldOff)) {
            flush();
            inBold = false;
            i += kBoldOff.size();
        } else if (text.at(i) == u'\r') {
            // Bold is not reset here, so a "[b]" left open carries on into the next paragraphs.
            flush();
            cursor.insertBlock();
            ++i;
        } else if (rest.startsWith(kMarkerOpen)) {
            // A marker's name ends on its own line.
            const qsizetype from = i + kMarkerOpen.size();
            if (closeAt != -1 && closeAt < from)
                closeAt = text.indexOf(kMarkerClose, from);
            if (lineEnd != -1 && lineEnd < from)
                lineEnd = text.indexOf(u'\r', from);
            // In "<(New)> a" plus CR, from is 2, closeAt 5 and lineEnd 9, so the marker counts.
            // Had the CR come before the ")>", the "<(" would be ordinary text. On a last line
            // without a CR, lineEnd is -1 and any closing found will do.
            const bool closed = closeAt >= 0 && (lineEnd < 0 || closeAt < lineEnd);
            const QString name = closed ? text.sliced(from, closeAt - from).toString() : QString();
            if (!name.isEmpty() && pictures.contains(name)) {
                flush();
                QTextImageFormat image;
                image.setName(QStringLiteral("marker:") + name);
                image.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cursor.insertImage(image);
                i = closeAt + kMarkerClose.size();
            } else {
                // Only the "<" is taken as text; the walk goes on at the "(", so tags inside an
                // unknown marker are still recognised.
                run += text.at(i++);
            }
        } else {
            run += text.at(i++);
        }
    }
    // Text behind the last tag or CR is still waiting in run.
    flush();
}

// The keys are the names FillHistoryDocument looks for between "<(" and ")>". "lt" comes from no
// kind and is not in the legend; it appears only where an entry's own text contains "<(lt)>".
ImageList HistoryPictures()
{
    ImageList pictures;
    pictures.insert(QStringLiteral("BugFix"), QIcon(drawPicture(QColor(0xC6, 0x28, 0x28), [](QPainter &p) {
                        p.drawLine(QPointF(4.5, 8.5), QPointF(7, 11));
                        p.drawLine(QPointF(7, 11), QPointF(11.5, 5));
                    })));
    pictures.insert(QStringLiteral("New"), QIcon(drawPicture(QColor(0x2E, 0x7D, 0x32), [](QPainter &p) {
                        p.drawLine(QPointF(8, 4), QPointF(8, 12));
                        p.drawLine(QPointF(4, 8), QPointF(12, 8));
                    })));
    pictures.insert(QStringLiteral("Changed"), QIcon(drawPicture(QColor(0x15, 0x65, 0xC0), [](QPainter &p) {
                        // Angles are in sixteenths of a degree, counterclockwise from three
                        // o'clock: the arc starts at 30 and sweeps 270 degrees, leaving a quarter
                        // open at the right for the arrow head.
                        p.drawArc(QRectF(4, 4, 8, 8), 30 * 16, 270 * 16);
                        p.drawLine(QPointF(11.5, 4), QPointF(11.5, 7));
                        p.drawLine(QPointF(11.5, 7), QPointF(8.5, 7));
                    })));
    pictures.insert(QStringLiteral("Removed"), QIcon(drawPicture(QColor(0x61, 0x61, 0x61), [](QPainter &p) {
                        p.drawLine(QPointF(4, 8), QPointF(12, 8));
                    })));
    pictures.insert(QStringLiteral("WLG"), QIcon(drawPicture(QColor(0xEF, 0x8F, 0x00), [](QPainter &p) {
                        p.drawLine(QPointF(4.5, 12), QPointF(8, 4));
                        p.drawLine(QPointF(8, 4), QPointF(11.5, 12));
                        p.drawLine(QPointF(5.8, 9), QPointF(10.2, 9));
                    })));
    pictures.insert(QStringLiteral("lt"), QIcon(drawPicture(QColor(0x9E, 0x9E, 0x9E), [](QPainter &p) {
                        p.drawLine(QPointF(6, 4), QPointF(10, 8));
                        p.drawLine(QPointF(10, 8), QPointF(6, 12));
                    })));
    return pictures;
}

frmHistory::frmHistory(QWidget *parent) : frmHistory(ReadHistoryFile(AppFolder() + QStringLiteral("/History.txt")), parent)
{
}

frmHistory::frmHistory(const QList<HistoryEntry> &entries, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHistory"));
    platform::MakeFixedDialog(*this);
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    // One set serves both the legend and the document, so a change looks the same in either place.
    const ImageList pictures = HistoryPictures();
    auto *legend = new QHBoxLayout;
    legend_ = legend;
    QFont small = font();
    small.setPointSizeF(8);
    for (int i = 0; i < 5; ++i) {
        pctReference[i] = new QLabel(this);
        pctReference[i]->setPixmap(pictures.value(QString::fromLatin1(kLegend[i].marker)).pixmap(16, 16));
        lblReference[i] = new QLabel(QString::fromLatin1(kLegend[i].caption), this);
        lblReference[i]->setProperty("Tag", QString::fromLatin1(kLegend[i].key));
        lblReference[i]->setFont(small);
        legend->addWidget(pctReference[i]);
        legend->addWidget(lblReference[i]);
        legend->addSpacing(2);
    }
    legend->setSpacing(2);
    legend->addStretch(1);
    History = new QTextBrowser(this);
    History->setObjectName(QStringLiteral("History"));
    History->setOpenLinks(false);
    // Switched off before the document is filled, so that the many insertions leave no undo
    // history.
    History->setUndoRedoEnabled(false);
    // Lines are broken by the entries themselves (continuation lines).
    History->setLineWrapMode(QTextEdit::NoWrap);
    History->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Passing the dialog makes this its layout, which fitLegend reads through layout(); it must
    // therefore be in place before Translate is called.
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(4, 4, 4, 4);
    top->addLayout(legend);
    top->addWidget(History, 1);
    Translate();
    QString built;
    for (const HistoryEntry &e : entries)
        AddHistoryLine(built, e.line, e.kind);
    FillHistoryDocument(*History->document(), built, pictures);
    scrollToNewest();
}

frmHistory::~frmHistory() = default;

// Can run again at any time after construction: it replaces the captions and refits the window,
// but leaves the history text as it was loaded.
void frmHistory::Translate()
{
    const QString section = QStringLiteral("History");
    setWindowTitle(GetTranslation(section, QStringLiteral("History"), QStringLiteral("History")));
    for (int i = 0; i < 5; ++i)
        lblReference[i]->setText(GetTranslation(section, QString::fromLatin1(kLegend[i].key),
                                                QString::fromLatin1(kLegend[i].caption)));
    fitLegend();
}

void frmHistory::fitLegend()
{
    // A little wider than designed, so that the English captions fit; wider
    // still for a language whose captions are longer, within the screen.
    const int designed = platform::pixelsFromTwips(7800);
    const QMargins margins = layout()->contentsMargins();
    legend_->invalidate(); // the captions just changed
    int needed = legend_->sizeHint().width() + margins.left() + margins.right();
    // The screen limits the window with its frame, so the frame's width is taken off first.
    if (const QScreen *s = screen())
        needed = std::min(needed, s->availableGeometry().width() - (frameGeometry().width() - this->width()));
    // At 15 twips to a pixel the designed width is 520: a legend needing 480 leaves it at 520, one
    // needing 700 widens it to 700. The screen limit applies to the legend's need only, never to
    // the designed width.
    setFixedSize(std::max(designed, needed), platform::pixelsFromTwips(6135));
}

// Goes to the end of the text, so the newest version is expected last. Built text ends in a CR,
// which leaves the cursor in an empty last paragraph at the left edge and keeps long unwrapped
// lines from scrolling the view sideways.
void frmHistory::scrollToNewest()
{
    QTextCursor end(History->document());
    end.movePosition(QTextCursor::End);
    History->setTextCursor(end);
    History->ensureCursorVisible();
    History->verticalScrollBar()->setValue(History->verticalScrollBar()->maximum());
}

void frmHistory::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    History->setFocus();
    // Repeated here because the scroll range set up in the constructor was measured before the
    // window had its shown size.
    scrollToNewest();
}
