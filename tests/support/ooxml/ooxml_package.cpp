/*
 * Unpacks a whole zip into memory once, then answers questions about its parts from that copy.
 * Part names have no leading slash and serve as keys everywhere: relationships() turns targets
 * into such names, so they can go straight into xml() or hasPart(). XML is parsed anew on each
 * request and returned as a tree of values that the caller owns. problems() combines these lookups
 * into a check of the whole package.
 */
#include "support/ooxml/ooxml_package.h"

#include <QFile>
#include <QXmlStreamReader>
#include <zip.h>

namespace testing_support {

// The pointer leads into this element's own children, so it is valid only while the element lives
// and its children are not changed. The same holds for the two lists below.
const XmlElement *XmlElement::child(const QString &localName) const
{
    for (const XmlElement &c : children)
        if (c.name == localName)
            return &c;
    return nullptr;
}

std::vector<const XmlElement *> XmlElement::childrenNamed(const QString &localName) const
{
    std::vector<const XmlElement *> out;
    for (const XmlElement &c : children)
        if (c.name == localName)
            out.push_back(&c);
    return out;
}

std::vector<const XmlElement *> XmlElement::descendants(const QString &localName) const
{
    std::vector<const XmlElement *> out;
    for (const XmlElement &c : children) {
        // A match is added before the matches inside it, which gives document order; matching
        // elements can be nested in one another.
        if (c.name == localName)
            out.push_back(&c);
        const auto below = c.descendants(localName);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Leaves `error` untouched on success, so the caller has to pass in an empty string to tell the
// outcomes apart.
XmlElement parseXml(const QByteArray &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    XmlElement root;
    // The chain of elements now open, above a nameless root that holds the document element. The
    // pointers stay valid because a child is added only to the last element in the chain: if its
    // vector reallocates, the children that move are already closed and no longer listed here.
    std::vector<XmlElement *> open{&root};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement &e = open.back()->children.emplace_back();
            e.ns = reader.namespaceUri().toString();
            e.name = reader.name().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                e.attributes.insert(a.name().toString(), a.value().toString());
            open.push_back(&e);
            break;
        }
        case QXmlStreamReader::EndElement: open.pop_back(); break;
        // Text can arrive in several pieces, split by child elements or CDATA, so it is appended:
        // "x", a child, then "y" gives "xy".
        case QXmlStreamReader::Characters: open.back()->text += reader.text(); break;
        default: break;
        }
    }
    if (reader.hasError() && error)
        *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    return root.children.empty() ? XmlElement{} : root.children.front();
}

OoxmlPackage::OoxmlPackage(const QString &file)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the headers for consistency and refuse an archive that
    // fails.
    zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        error_ = QStringLiteral("%1 is no zip file (libzip error %2)").arg(file).arg(code);
        return;
    }
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, zip_uint64_t(i), 0, &st) != 0) {
            error_ = QStringLiteral("entry %1 cannot be read").arg(i);
            break;
        }
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(zip, zip_uint64_t(i), 0);
        const zip_int64_t got = f ? zip_fread(f, bytes.data(), st.size) : -1;
        if (f)
            zip_fclose(f);
        // A short read or a failed open (-1) ends the loop. Entries read before it stay in parts_,
        // but error_ makes isValid() false.
        if (got != zip_int64_t(st.size)) {
            error_ = QStringLiteral("%1 cannot be unpacked").arg(QString::fromUtf8(st.name));
            break;
        }
        parts_.insert(QString::fromUtf8(st.name), bytes);
    }
    // Closes the archive without writing anything back and is reached after a break too.
    zip_discard(zip);
}

XmlElement OoxmlPackage::xml(const QString &name, QString *error) const
{
    // A missing part gives an empty element, so callers that pass no `error` simply find no
    // children in it.
    if (!parts_.contains(name)) {
        if (error)
            *error = name + QStringLiteral(" is missing");
        return {};
    }
    return parseXml(parts_.value(name), error);
}

QString OoxmlPackage::contentType(const QString &part) const
{
    const XmlElement types = xml(QStringLiteral("[Content_Types].xml"));
    // PartName starts with a slash, part names here do not: "word/document.xml" is compared as
    // "/word/document.xml".
    for (const XmlElement *o : types.childrenNamed(QStringLiteral("Override")))
        if (o->attribute(QStringLiteral("PartName")) == u'/' + part)
            return o->attribute(QStringLiteral("ContentType"));
    const QString extension = part.mid(part.lastIndexOf(u'.') + 1);
    for (const XmlElement *d : types.childrenNamed(QStringLiteral("Default")))
        if (d->attribute(QStringLiteral("Extension")).compare(extension, Qt::CaseInsensitive) == 0)
            return d->attribute(QStringLiteral("ContentType"));
    return {};
}

std::vector<Relationship> OoxmlPackage::relationships(const QString &part) const
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash >= 0 ? part.left(slash + 1) : QString();
    const QString file = slash >= 0 ? part.mid(slash + 1) : part;
    // "word/document.xml" has its relationships in "word/_rels/document.xml.rels"; the empty name
    // leads to "_rels/.rels". A part without such a file has none.
    const XmlElement rels = xml(folder + QStringLiteral("_rels/") + file + QStringLiteral(".rels"));
    std::vector<Relationship> out;
    for (const XmlElement *r : rels.childrenNamed(QStringLiteral("Relationship"))) {
        Relationship rel;
        rel.id = r->attribute(QStringLiteral("Id"));
        const QString type = r->attribute(QStringLiteral("Type"));
        rel.type = type.mid(type.lastIndexOf(u'/') + 1);
        rel.external = r->attribute(QStringLiteral("TargetMode")) == u"External";
        QString target = r->attribute(QStringLiteral("Target"));
        // An external target is kept as written; splitting it at slashes would drop the empty
        // piece in "//".
        if (!rel.external) {
            target = target.startsWith(u'/') ? target.mid(1) : folder + target;
            // "../" steps out of the source's folder.
            QStringList path;
            // From "xl/worksheets/", "../drawings/drawing1.xml" becomes
            // "xl/drawings/drawing1.xml". A ".." with nothing left to remove is ignored.
            for (const QString &piece : target.split(u'/')) {
                if (piece == u"..") {
                    if (!path.isEmpty())
                        path.removeLast();
                } else if (!piece.isEmpty() && piece != u".") {
                    path << piece;
                }
            }
            target = path.join(u'/');
        }
        rel.target = target;
        out.push_back(rel);
    }
    return out;
}

QStringList OoxmlPackage::problems() const
{
    QStringList out;
    // An archive that could not be read in full would only produce follow-on messages, so its own
    // error is the sole entry.
    if (!isValid())
        return {error_};
    if (!hasPart(QStringLiteral("[Content_Types].xml")))
        out << QStringLiteral("[Content_Types].xml is missing");
    for (auto it = parts_.begin(); it != parts_.end(); ++it) {
        const QString &name = it.key();
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            QString error;
            parseXml(it.value(), &error);
            if (!error.isEmpty())
                out << name + QStringLiteral(" is not well-formed: ") + error;
        }
        if (name != u"[Content_Types].xml" && contentType(name).isEmpty())
            out << name + QStringLiteral(" has no content type");
        // Relationship parts have no relationships of their own, but their XML and content type
        // have been checked by now.
        if (name.endsWith(QLatin1String(".rels")))
            continue;
        for (const Relationship &r : relationships(name))
            if (!r.external && !hasPart(r.target))
                out << name + QStringLiteral(" names a missing part: ") + r.target;
    }
    for (const Relationship &r : relationships(QString()))
        if (!hasPart(r.target))
            out << QStringLiteral("the package names a missing part: ") + r.target;
    return out;
}

} // namespace testing_support
