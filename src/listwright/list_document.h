#pragma once
// The listing as a document: the title "Listwright", the logo, the subtitle
// "List", the letter index (a link per letter to the place where that letter
// starts), then per artist a bold heading and per title an indented line.
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

#include "listwright/write_listing.h"
#include "platform/office/document.h"

class ListingView;

class ListDocument final : public ListingOutput {
public:
    // The body's text waits in a file in `folder` (the document's own), not
    // in memory, while the rows are read.
    explicit ListDocument(const QString &folder = {});

    // The head of the document, up to where the body starts (BuildDocument).
    void Build(const QImage &logo, ListingView &view);
    void artistLine(const QString &artist, const IndexEntry *starts) override;
    void titleLine(const QString &artist, const QString &title) override;
    // The index line under the subtitle, once the body is known.
    void WriteIndex(const std::vector<IndexEntry> &index, ListingView &view);
    // Writes the file to `path` (a staged file) (FinishDocument).
    bool Finish(const QString &path);

    QString error() const { return error_; }

private:
    office::Document document_;
    office::Paragraphs &head_;
    office::Paragraphs &index_;
    office::Paragraphs &body_;
    QString error_;
};
