#pragma once
// A word-processing document (.docx: WordprocessingML zipped with libzip):
// paragraphs of runs (font, size, bold, underline, colour), alignment,
// bookmarks, links to bookmarks in the same document and inline PNG pictures.
//
// The body is made of blocks that follow each other in the order they were
// added, each filled at any time before save(): a part whose content is known
// only at the end (an index of what follows) gets its block first and is
// filled last. Text is escaped; characters XML forbids are left out.
#include <QByteArray>
#include <QString>
#include <deque>
#include <vector>

#include "platform/office/font.h"

namespace office {

class Document;

class Paragraphs {
public:
    // `mark` is how the paragraph's own mark looks (what an empty paragraph shows).
    void begin(Align align = Align::Left, const Font &mark = {});
    void text(const QString &text, const Font &font = {});
    // A bookmark at this place of the open paragraph. Names are the caller's:
    // each must be unique in the document, start with a letter and hold only
    // letters, digits and "_".
    void bookmark(const QString &name);
    // A link to the bookmark `name`, showing `text` in the link style.
    void link(const QString &name, const QString &text, const Font &font = {});
    // The picture `id` (from Document::addPicture) at its size in pixels.
    void picture(const QString &id, int widthPixels, int heightPixels);
    void end();

    qsizetype bytes() const { return xml_.size(); }

private:
    friend class Document;
    explicit Paragraphs(Document &document) : document_(document) {}
    void runProperties(const Font &font, bool link);

    Document &document_;
    QByteArray xml_;
};

class Document {
public:
    // Runs without a font of their own take this one.
    Document(const QString &defaultFont, double defaultSize);
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // A new block after every block added before it.
    Paragraphs &addBlock();
    // Stores a PNG picture in the document; the id places it.
    QString addPicture(const QByteArray &png);

    // Writes the document to `path`. False, with the reason, when it fails;
    // `path` is then as it was before.
    bool save(const QString &path, QString &error) const;
    // The parts of the package, as save() writes them.
    QByteArray documentXml() const;
    QByteArray stylesXml() const;
    QByteArray contentTypesXml() const;
    QByteArray packageRelationshipsXml() const;
    QByteArray documentRelationshipsXml() const;

private:
    friend class Paragraphs;
    Font defaults_;
    std::deque<Paragraphs> blocks_; // a deque keeps each block where it is
    std::vector<QByteArray> pictures_;
    int nextBookmark_ = 0;
    int nextDrawing_ = 1;
};

} // namespace office
