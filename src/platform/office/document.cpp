/*
 * Builds a word-processing document as XML text and packs it with libzip. Callers fill blocks
 * obtained from addBlock(), and each block appends its paragraphs to its own buffer, which moves
 * to an unnamed file once it grows large. The blocks share the document's default font, its
 * bookmark and drawing counters and its spill state, so an error in one block makes the whole
 * document fail to write. save() joins the blocks in the order they were added, generates the
 * fixed parts around them and writes the archive. Relationship ids and picture names are derived
 * from a picture's position in several places, which must agree.
 */
#include "platform/office/document.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <zip.h>

#include "platform/files.h"
#include "platform/office/xml_text.h"

namespace office {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNs[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kPackageRelNs[] = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr char kHyperlinkStyle[] = "Hyperlink";
// A pixel at the 96 pixels an inch pictures are placed at, in English Metric Units.
constexpr qint64 kEmuPerPixel = 9525;
// Parts are compressed for speed more than size: a list of 100,000 titles
// packs to a tenth of its text either way.
constexpr zip_uint32_t kCompression = 1;
// A block moves its XML to its file in pieces of about this size.
constexpr qsizetype kSpillBytes = 1024 * 1024;

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray halfPoints(double points)
{
    // The format counts font sizes in half points: 10.5 becomes 21, and 10.3 is rounded to 21 as
    // well.
    return number(std::lround(points * 2));
}

QByteArray rgbText(quint32 rgb)
{
    // Drops the top byte and pads to six digits: 0x0000FF gives "ff", then "FF", then "0000FF".
    return QByteArray::number(rgb & 0xFFFFFF, 16).toUpper().rightJustified(6, '0');
}

void appendFontName(QByteArray &out, const QString &name)
{
    // Escaped once and used for all four script classes, so that East Asian and complex-script
    // characters get the same font as Latin ones.
    QByteArray escaped;
    appendXmlText(escaped, name, true);
    out += "<w:rFonts w:ascii=\"" + escaped + "\" w:hAnsi=\"" + escaped + "\" w:eastAsia=\"" + escaped
        + "\" w:cs=\"" + escaped + "\"/>";
}

QString zipError(zip_error_t *error)
{
    // The text is copied into the QString, so the error or its archive may be released afterwards.
    return QString::fromUtf8(zip_error_strerror(error));
}

} // namespace

// ---- paragraphs --------------------------------------------------------------

void Paragraphs::runProperties(const Font &font, bool link)
{
    // Writes only what differs from the document defaults, which stylesXml() states once for the
    // whole document. When nothing differs it adds no bytes at all, and begin() depends on that.
    const Font &base = document_.defaults_;
    // An empty name or a size of zero or less means the default.
    const bool ownName = !font.name.isEmpty() && font.name != base.name;
    const bool ownSize = font.size > 0 && font.size != base.size;
    // The colour is tested for being given, not for its value, so an explicit black (0) is still
    // written.
    if (!link && !ownName && !ownSize && !font.bold && !font.underline && !font.rgb)
        return;
    // The schema fixes the order of these elements.
    xml_ += "<w:rPr>";
    // The style only sets the base look; the elements after it override it where the font says
    // otherwise.
    if (link)
        xml_ += QByteArray("<w:rStyle w:val=\"") + kHyperlinkStyle + "\"/>";
    if (ownName)
        appendFontName(xml_, font.name);
    // The bCs element here and szCs below repeat the setting for complex scripts, which do not
    // follow the plain elements.
    if (font.bold)
        xml_ += "<w:b/><w:bCs/>";
    if (font.rgb)
        xml_ += "<w:color w:val=\"" + rgbText(*font.rgb) + "\"/>";
    if (ownSize)
        xml_ += "<w:sz w:val=\"" + halfPoints(font.size) + "\"/><w:szCs w:val=\"" + halfPoints(font.size) + "\"/>";
    if (font.underline)
        xml_ += "<w:u w:val=\"single\"/>";
    xml_ += "</w:rPr>";
}

// Opens a paragraph that end() must close, with the runs, links, bookmarks and pictures added in
// between. The font given here formats the paragraph mark, not the text, as each run carries its
// own properties.
void Paragraphs::begin(Align align, const Font &mark)
{
    xml_ += "<w:p>";
    const qsizetype open = xml_.size();
    xml_ += "<w:pPr>";
    // Two positions are kept: if nothing was added after the opening tag, the text is cut back to
    // before that tag.
    const qsizetype empty = xml_.size();
    if (align == Align::Center)
        xml_ += "<w:jc w:val=\"center\"/>";
    runProperties(mark, false);
    if (xml_.size() == empty)
        xml_.truncate(open); // nothing to say: no properties element at all
    else
        xml_ += "</w:pPr>";
}

void Paragraphs::text(const QString &text, const Font &font)
{
    xml_ += "<w:r>";
    runProperties(font, false);
    // Without this attribute a reader may drop spaces at the start and end of the run.
    xml_ += "<w:t xml:space=\"preserve\">";
    appendXmlText(xml_, text);
    xml_ += "</w:t></w:r>";
}

void Paragraphs::bookmark(const QString &name)
{
    // Start and end stand side by side, so the bookmark marks a point rather than a range. The id
    // ties the two together and comes from the document's counter, so blocks do not repeat each
    // other's numbers.
    const QByteArray id = number(document_.nextBookmark_++);
    xml_ += "<w:bookmarkStart w:id=\"" + id + "\" w:name=\"";
    appendXmlText(xml_, name, true);
    xml_ += "\"/><w:bookmarkEnd w:id=\"" + id + "\"/>";
}

// Jumps to the bookmark of the same name inside this document, so it needs no relationship entry.
// The name is not checked against the bookmarks written, and it may be one that is added later.
void Paragraphs::link(const QString &name, const QString &text, const Font &font)
{
    xml_ += "<w:hyperlink w:anchor=\"";
    appendXmlText(xml_, name, true);
    xml_ += "\" w:history=\"1\"><w:r>";
    runProperties(font, true);
    xml_ += "<w:t xml:space=\"preserve\">";
    appendXmlText(xml_, text);
    xml_ += "</w:t></w:r></w:hyperlink>";
}

// The id is the one addPicture() returned. The size is the caller's and is not read from the
// image: 100 by 50 pixels become 952500 by 476250 units.
void Paragraphs::picture(const QString &id, int widthPixels, int heightPixels)
{
    const QByteArray cx = number(qint64(widthPixels) * kEmuPerPixel);
    const QByteArray cy = number(qint64(heightPixels) * kEmuPerPixel);
    const QByteArray drawing = number(document_.nextDrawing_++);
    QByteArray rid;
    appendXmlText(rid, id, true);
    // The size appears twice, as the space kept in the line and as the extent of the shape itself,
    // and both must match.
    xml_ += "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
            "<wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>"
            "<wp:docPr id=\"" + drawing + "\" name=\"Picture " + drawing + "\"/>"
            "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Picture " + drawing + "\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"" + rid + "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" + cx + "\" cy=\"" + cy + "\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
            "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>";
}

void Paragraphs::end()
{
    // Text is moved out only here, at a paragraph's end: begin() cuts xml_ back to remembered
    // positions, which would no longer hold if the buffer were emptied in between.
    xml_ += "</w:p>";
    spillWhenLarge();
}

void Paragraphs::spillWhenLarge()
{
    // A block stays in memory while it is small, when the document has no spill folder, or after a
    // write has failed. In the last case writeDocumentXml() reports the stored error.
    if (xml_.size() < kSpillBytes || document_.spillFolder_.isEmpty() || !document_.spillError_.isEmpty())
        return;
    if (!spill_) {
        spill_ = platform::createUnnamedFile(document_.spillFolder_);
        if (!spill_) {
            // The folder is shared, so clearing it also stops the other blocks from trying.
            document_.spillFolder_.clear(); // no unnamed file there: the XML stays in memory
            return;
        }
    }
    // The bytes are counted and dropped from memory only after the write has succeeded; appendTo()
    // reads back exactly spilled_ bytes.
    if (!platform::writeAll(*spill_, xml_, document_.spillError_))
        return;
    spilled_ += xml_.size();
    xml_.truncate(0);
}

// Gives the block's text in its original order: first what went to the file, then what is still in
// memory.
bool Paragraphs::appendTo(QIODevice &out, QString &error) const
{
    if (spill_) {
        // The unnamed file was made for writing; it is read through its
        // descriptor's entry in /proc.
        if (!platform::flushAll(*spill_, error))
            return false;
        // Opening the entry gives a separate read position, so the place where the block goes on
        // writing does not move. The flush above is needed because this reader cannot see bytes
        // still buffered in spill_.
        QFile in(QStringLiteral("/proc/self/fd/%1").arg(spill_->handle()));
        if (!in.open(QIODevice::ReadOnly)) {
            error = in.errorString();
            return false;
        }
        qsizetype copied = 0;
        while (copied < spilled_) {
            const QByteArray piece = in.read(std::min(kSpillBytes, spilled_ - copied));
            // Nothing read before spilled_ bytes have been copied means a failed or shortened
            // file; going on would loop for ever or lose text.
            if (piece.isEmpty()) {
                error = in.errorString();
                return false;
            }
            if (!platform::writeAll(out, piece, error))
                return false;
            copied += piece.size();
        }
    }
    return platform::writeAll(out, xml_, error);
}

// ---- the document ------------------------------------------------------------

Document::Document(const QString &defaultFont, double defaultSize)
{
    defaults_.name = defaultFont;
    defaults_.size = defaultSize;
}

// The order of the calls fixes the order in the document, not the order of filling: a block added
// first may be written to after a later one and still comes first.
Paragraphs &Document::addBlock()
{
    return blocks_.emplace_back(Paragraphs(*this));
}

QString Document::addPicture(const QByteArray &png)
{
    // Pushed before the id is made, so the first picture gives a size of 1 and "rId2". Its file is
    // image1.png, as documentRelationshipsXml() and save() number it. Pictures must keep their
    // places once an id has been handed out.
    pictures_.push_back(png);
    // rId1 is the styles part.
    return QStringLiteral("rId%1").arg(pictures_.size() + 1);
}

bool Document::writeDocumentXml(QIODevice &out, QString &error) const
{
    // After a failed spill the text may be incomplete, so nothing is written at all.
    if (!spillError_.isEmpty()) {
        error = spillError_;
        return false;
    }
    QByteArray head = kDeclaration;
    // The prefixes declared here are the ones the paragraph and picture markup uses; a new prefix
    // there needs its namespace here.
    head += QByteArray("<w:document xmlns:w=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs
         + "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
           " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
           " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>";
    bool any = false;
    bool ok = platform::writeAll(out, head, error);
    for (auto b = blocks_.cbegin(); ok && b != blocks_.cend(); ++b) {
        ok = b->appendTo(out, error);
        // A block that was added but left unfilled does not count as content.
        any = any || b->bytes() > 0;
    }
    if (ok && !any)
        ok = platform::writeAll(out, QByteArrayLiteral("<w:p/>"), error); // a body holds at least one paragraph
    return ok && platform::writeAll(out, QByteArrayLiteral("</w:body></w:document>"), error);
}

QByteArray Document::documentXml() const
{
    // Sums the blocks so that the buffer is allocated once; the 1024 leaves room for the opening
    // and closing tags.
    qsizetype size = 1024;
    for (const Paragraphs &b : blocks_)
        size += b.bytes();
    QByteArray out;
    out.reserve(size);
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    writeDocumentXml(buffer, error);
    return out;
}

// The defaults written here are what runProperties() compares with and leaves out, so the two must
// use the same values. An empty name or a size of zero or less is omitted, which leaves the choice
// to the reading program.
QByteArray Document::stylesXml() const
{
    QByteArray out = kDeclaration;
    out += QByteArray("<w:styles xmlns:w=\"") + kMainNs + "\"><w:docDefaults><w:rPrDefault><w:rPr>";
    if (!defaults_.name.isEmpty())
        appendFontName(out, defaults_.name);
    if (defaults_.size > 0)
        out += "<w:sz w:val=\"" + halfPoints(defaults_.size) + "\"/><w:szCs w:val=\"" + halfPoints(defaults_.size)
            + "\"/>";
    // Line spacing is counted in 240ths of a line, so 240 is single spacing, with no gap after a
    // paragraph.
    out += "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
           "</w:pPr></w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
           "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
           "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>"
           "<w:style w:type=\"character\" w:styleId=\"";
    // Must be the id that runProperties() names for links, hence the shared constant.
    out += kHyperlinkStyle;
    out += "\"><w:name w:val=\"Hyperlink\"/><w:basedOn w:val=\"DefaultParagraphFont\"/><w:uiPriority w:val=\"99\"/>"
           "<w:unhideWhenUsed/><w:rPr><w:color w:val=\"0000FF\"/><w:u w:val=\"single\"/></w:rPr></w:style>"
           "</w:styles>";
    return out;
}

QByteArray Document::contentTypesXml() const
{
    // The png default covers all the pictures by their extension. The two overrides name parts
    // that need a more exact type than plain XML, and a further such part would need its own
    // entry.
    QByteArray out = kDeclaration;
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Override PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "</Types>";
    return out;
}

QByteArray Document::packageRelationshipsXml() const
{
    QByteArray out = kDeclaration;
    // This is where a reader starts: the relationship names the main part, and that part's own
    // relationships lead to the styles and pictures.
    out += QByteArray("<Relationships xmlns=\"") + kPackageRelNs + "\">"
        + "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "/officeDocument\" Target=\"word/document.xml\"/>"
        + "</Relationships>";
    return out;
}

QByteArray Document::documentRelationshipsXml() const
{
    QByteArray out = kDeclaration;
    out += QByteArray("<Relationships xmlns=\"") + kPackageRelNs + "\">"
        + "<Relationship Id=\"rId1\" Type=\"" + kRelNs + "/styles\" Target=\"styles.xml\"/>";
    // For i = 0 this gives rId2 and image1.png: the id is one ahead of the file number because
    // rId1 is taken by the styles.
    for (size_t i = 0; i < pictures_.size(); ++i)
        out += "<Relationship Id=\"rId" + number(qint64(i) + 2) + "\" Type=\"" + kRelNs
            + "/image\" Target=\"media/image" + number(qint64(i) + 1) + ".png\"/>";
    out += "</Relationships>";
    return out;
}

// Prepares all the parts first and opens the archive afterwards, so a failure to make the body
// leaves the target path untouched.
bool Document::save(const QString &path, QString &error) const
{
    struct Part {
        QByteArray name;
        QByteArray bytes;
        bool compress;
    };
    std::vector<Part> parts;
    parts.push_back({"[Content_Types].xml", contentTypesXml(), true});
    parts.push_back({"_rels/.rels", packageRelationshipsXml(), true});
    // A document whose blocks went to files has its body part made in a file
    // too (an unnamed one, beside the document), which the zip reads from.
    const bool spilled = std::any_of(blocks_.cbegin(), blocks_.cend(), [](const Paragraphs &b) { return bool(b.spill_); });
    // Held until the function returns, which is after zip_close() has read it.
    std::unique_ptr<QFile> body = spilled ? platform::createUnnamedFile(spillFolder_) : nullptr;
    if (spilled && !body) {
        error = QStringLiteral("%1: no file could be made for its text in %2").arg(path, spillFolder_);
        return false;
    }
    // Flushed because the zip reads the file through another opening, which sees only what has
    // left this one's buffer.
    if (body && (!writeDocumentXml(*body, error) || !platform::flushAll(*body, error))) {
        error = QStringLiteral("%1 could not be written: %2").arg(path, error);
        return false;
    }
    // With a body file the bytes stay empty, and the loop below recognises the part by its name.
    parts.push_back({"word/document.xml", body ? QByteArray() : documentXml(), true});
    parts.push_back({"word/styles.xml", stylesXml(), true});
    parts.push_back({"word/_rels/document.xml.rels", documentRelationshipsXml(), true});
    // PNG data is already compressed, so the pictures are stored as they are.
    for (size_t i = 0; i < pictures_.size(); ++i)
        parts.push_back({"word/media/image" + number(qint64(i) + 1) + ".png", pictures_[i], false});

    int code = 0;
    const QByteArray native = QFile::encodeName(path);
    // Existing contents at the path are disregarded rather than added to.
    zip_t *zip = zip_open(native.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        // With no archive to ask for its error, the message is built from the returned code.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = QStringLiteral("%1 could not be made: %2").arg(path, zipError(&e));
        zip_error_fini(&e);
        return false;
    }
    auto fail = [&](const QString &what) {
        // The message is read before zip_discard(), which frees the archive together with its
        // error.
        error = QStringLiteral("%1: %2").arg(what, zipError(zip_get_error(zip)));
        zip_discard(zip);
        return false;
    };
    // The buffers stay alive until zip_close has read them.
    for (const Part &part : parts) {
        zip_source_t *source = nullptr;
        if (body && part.name == "word/document.xml") {
            // The zip closes the stream it is given: a second opening of the
            // unnamed file, through /proc.
            const QByteArray proc = QByteArray("/proc/self/fd/") + number(body->handle());
            std::FILE *stream = std::fopen(proc.constData(), "rb");
            // On success the source takes over the stream; on failure it is still ours and is
            // closed below.
            source = stream ? zip_source_filep(zip, stream, 0, zip_int64_t(body->size())) : nullptr;
            if (!source && stream)
                std::fclose(stream);
        } else {
            // The final 0 tells libzip not to free the bytes, which belong to the part.
            source = zip_source_buffer(zip, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        }
        if (!source)
            return fail(QStringLiteral("%1 could not be added").arg(QString::fromUtf8(part.name)));
        const zip_int64_t index = zip_file_add(zip, part.name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes ownership of a source only when adding succeeds, so here it must
            // be freed by hand. Later failures leave it to zip_discard().
            zip_source_free(source);
            return fail(QStringLiteral("%1 could not be added").arg(QString::fromUtf8(part.name)));
        }
        if (zip_set_file_compression(zip, zip_uint64_t(index), part.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                     part.compress ? kCompression : 0)
            < 0)
            return fail(QStringLiteral("%1 could not be compressed").arg(QString::fromUtf8(part.name)));
    }
    // The sources are read, compressed and written here, so most disk errors show up at this call.
    // Success frees the archive, while failure leaves it open for fail() to read and discard.
    if (zip_close(zip) < 0)
        return fail(QStringLiteral("%1 could not be written").arg(path));
    return true;
}

} // namespace office
