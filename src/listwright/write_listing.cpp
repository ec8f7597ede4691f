#include "listwright/write_listing.h"

#include "listwright/listing_view.h"
#include "platform/ado/textrules.h"

namespace {

// How many times the pass lets the window repaint over a whole list: often
// enough for the bar to move smoothly, rarely enough to cost nothing.
constexpr int kProgressUpdates = 200;

// Whether two texts are one under the catalogue's collation, by which the
// rows come sorted: letter case is ignored over all of Unicode, so "Abba" and
// "ABBA" are one artist whose rows may come in any mix of spellings, and make
// one heading.
bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return ado::compareText({x.constData(), size_t(x.size())}, {y.constData(), size_t(y.size())}) == 0;
}

QString cellText(const QVariant &value)
{
    // Null and a missing field both read as the empty text.
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

QString TrimBlanks(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString IndexLetter(const QString &artist)
{
    if (artist.isEmpty())
        return {};
    char32_t c = artist.at(0).unicode();
    if (artist.at(0).isHighSurrogate() && artist.size() > 1 && artist.at(1).isLowSurrogate())
        c = QChar::surrogateToUcs4(artist.at(0), artist.at(1));
    // One character in, one out: the simple upper case ("ß" stays "ß").
    const char32_t upper = QChar::toUpper(c);
    return QString::fromUcs4(&upper, 1);
}

QString LetterBookmark(const QString &letter, int occurrence)
{
    QString name = QStringLiteral("Letra_");
    const QList<uint> codes = letter.toUcs4();
    const char32_t c = codes.isEmpty() ? 0 : codes.first();
    if (codes.size() == 1 && (QChar::isLetter(c) || QChar::isDigit(c)))
        name += letter;
    else
        name += u'U' + QString::number(c, 16).toUpper().rightJustified(4, u'0');
    if (occurrence > 1)
        name += u'_' + QString::number(occurrence);
    return name;
}

ListingPass::ListingPass(std::vector<IndexEntry> &index, const std::vector<ListingOutput *> &outputs,
                         ListingView &view, long total)
    : index_(index), outputs_(outputs), view_(view), total_(total), every_(std::max(1L, total / kProgressUpdates))
{
}

bool ListingPass::row(const QVariant &artistCell, const QVariant &titleCell)
{
    const QString artist = TrimBlanks(cellText(artistCell));
    if (!sameText(artist, heading_)) {
        const QString letter = IndexLetter(artist);
        // Rows without an artist come first and get no artist line.
        if (!artist.isEmpty()) {
            const IndexEntry *starts = nullptr;
            if (!sameText(letter, previousLetter_)) {
                index_.push_back({letter, LetterBookmark(letter, ++occurrences_[letter])});
                starts = &index_.back();
            }
            for (ListingOutput *out : outputs_)
                out->artistLine(artist, starts);
        }
        heading_ = artist;
        previousLetter_ = letter;
    }
    const QString title = TrimBlanks(cellText(titleCell));
    for (ListingOutput *out : outputs_)
        out->titleLine(artist, title);
    if (++done_ % every_ == 0 || done_ == total_) {
        view_.setProgressValue(int(done_));
        view_.SetProgress(QStringLiteral("Listing... (%1/%2)").arg(view_.progressValue()).arg(view_.progressMaximum()),
                          false);
        if (view_.stopped())
            return false;
    }
    return true;
}

bool WriteListing(std::vector<IndexEntry> &index, ado::Recordset &rows, const std::vector<ListingOutput *> &outputs,
                  ListingView &view)
{
    const int artistField = rows.Fields().IndexOf(QStringLiteral("Artist"));
    const int titleField = rows.Fields().IndexOf(QStringLiteral("Title"));
    ListingPass pass(index, outputs, view, rows.RecordCount());
    for (; !rows.Eof(); rows.MoveNext()) {
        if (!pass.row(rows.Value(artistField), rows.Value(titleField)))
            return false;
    }
    return true;
}
