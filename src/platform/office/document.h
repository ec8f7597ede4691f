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
#include <QFile>
#include <QString>
#include <deque>
#include <memory>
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

    qsizetype bytes() const { return spilled_ + xml_.size(); }

private:
    friend class Document;
    explicit Paragraphs(Document &document) : document_(document) {}
    void runProperties(const Font &font, bool link);
    // Moves the XML gathered so far to the block's file, once there is enough of it.
    void spillWhenLarge();
    // Appends the block's XML, its file's part first, to `out`. False, with
    // the reason, when the file cannot be read back.
    bool appendTo(QIODevice &out, QString &error) const;

    Document &document_;
    QByteArray xml_;
    std::unique_ptr<QFile> spill_; // the XML moved out of memory, before xml_
    qsizetype spilled_ = 0;
};

class Document {
public:
    // Runs without a font of their own take this one.
    Document(const QString &defaultFont, double defaultSize);
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // A new block after every block added before it.
    Paragraphs &addBlock();
    // A long block keeps its XML in an unnamed file in `folder` (the folder
    // of the file to be written) rather than in memory, so that a document of
    // a million paragraphs weighs what one block of them does. Where the file
    // system cannot make an unnamed file the XML stays in memory.
    void spillTo(const QString &folder) { spillFolder_ = folder; }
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
    // The part "word/document.xml" written to `out`.
    bool writeDocumentXml(QIODevice &out, QString &error) const;

    Font defaults_;
    std::deque<Paragraphs> blocks_; // a deque keeps each block where it is
    QString spillFolder_;
    QString spillError_; // the first failure to move a block's XML to its file
    std::vector<QByteArray> pictures_;
    int nextBookmark_ = 0;
    int nextDrawing_ = 1;
};

} // namespace office
