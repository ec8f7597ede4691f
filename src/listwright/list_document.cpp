/*
 * Lays the listing out in three blocks whose order is fixed when the document is constructed:
 * head, index, body. Build fills the head, the row callbacks append to the body, and WriteIndex
 * fills the middle block afterwards, when the letters and their bookmarks are known. Finish saves
 * all three, so it comes last.
 */
#include "listwright/list_document.h"

#include <QBuffer>

#include "listwright/listing_view.h"

namespace {

const QString kFont = QStringLiteral("Tahoma");
constexpr double kBodySize = 10;
constexpr quint32 kNavy = 0x000080;
constexpr quint32 kBlack = 0x000000;
const QString kIndent = QStringLiteral("    ");

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The body's font is the document's own, so a line of the body carries no
// formatting but what sets it apart (the bold of a heading).
ListDocument::ListDocument(const QString &folder)
    : document_(kFont, kBodySize), head_(document_.addBlock()), index_(document_.addBlock()),
      body_(document_.addBlock())
{
    document_.spillTo(folder);
}

void ListDocument::Build(const QImage &logo, ListingView &view)
{
    // Matches the six SetProgress calls below, each moving the bar by one; a step added or removed
    // changes this number too.
    view.setProgressMaximum(6);
    view.setProgressValue(0);
    view.setCaption(QStringLiteral("Listing - Creating DOC File structure..."));
    view.SetProgress(QStringLiteral("Loading Word in memory"), true);
    view.SetProgress(QStringLiteral("Creating the new file"), true);

    view.SetProgress(QStringLiteral("Setting the title"), true);
    const office::Font title{kFont, 11, false, true, kNavy};
    head_.begin(office::Align::Center, title);
    head_.text(QStringLiteral("Listwright"), title);
    head_.end();
    head_.begin(office::Align::Center, title);
    head_.end();

    view.SetProgress(QStringLiteral("Adding the image"), true);
    const office::Font small{{}, 7, false, false, {}};
    head_.begin(office::Align::Left, small);
    head_.end();
    head_.begin(office::Align::Left, small);
    // Only the picture depends on the logo: without one the paragraph is still begun and ended,
    // and stays empty.
    if (!logo.isNull())
        head_.picture(document_.addPicture(pngOf(logo)), logo.width(), logo.height());
    head_.end();

    view.SetProgress(QStringLiteral("Adding the subtitle"), true);
    const office::Font subtitle{kFont, 11, true, true, kBlack};
    head_.begin(office::Align::Left, subtitle);
    head_.text(QStringLiteral("List"), subtitle);
    head_.end();
    head_.begin(office::Align::Left, {kFont, 11, false, false, {}});
    head_.end();
    view.SetProgress(QStringLiteral("Structure created"), true);
}

void ListDocument::artistLine(const QString &artist, const IndexEntry *starts)
{
    // The empty name and zero size leave the document's Tahoma 10 in force.
    const office::Font heading{{}, 0, true, false, {}};
    body_.begin(office::Align::Left, heading);
    // WriteIndex links to this bookmark by the same name, so both take it from the index entry; a
    // null entry places none.
    if (starts)
        body_.bookmark(starts->bookmark);
    body_.text(artist, heading);
    body_.end();
}

void ListDocument::titleLine(const QString &, const QString &title)
{
    body_.begin();
    body_.text(kIndent + title);
    body_.end();
}

void ListDocument::WriteIndex(const std::vector<IndexEntry> &index, ListingView &view)
{
    view.SetProgress(QStringLiteral("Generating hyperlinks..."), false);
    // An empty index still gives a maximum of 1, since a QProgressBar running from 0 to 0 shows a
    // busy indicator.
    view.setProgressMaximum(std::max<int>(1, int(index.size())));
    view.setProgressValue(0);
    const office::Font font{kFont, 11, false, false, {}};
    index_.begin(office::Align::Left, font);
    for (const IndexEntry &e : index) {
        // The blank stays outside the link, so only the letter itself can be clicked.
        index_.text(QStringLiteral(" "), font);
        index_.link(e.bookmark, e.letter, font);
        view.setProgressValue(view.progressValue() + 1);
    }
    index_.end();
    index_.begin(office::Align::Left, font);
    index_.end();
}

bool ListDocument::Finish(const QString &path)
{
    return document_.save(path, error_);
}
