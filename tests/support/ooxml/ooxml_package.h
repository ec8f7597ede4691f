#pragma once
// Office packages (.xlsx, .docx) read back for tests: every part of the zip,
// the content type [Content_Types].xml gives each, the relationships, and a
// small element tree of any XML part, parsed with QXmlStreamReader.
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

struct XmlElement {
    QString ns;   // namespace URI
    QString name; // local name
    QHash<QString, QString> attributes; // by local name ("w:val" is "val")
    QString text; // character data directly inside
    std::vector<XmlElement> children;

    QString attribute(const QString &localName) const { return attributes.value(localName); }
    // The first child of that local name, or null.
    const XmlElement *child(const QString &localName) const;
    std::vector<const XmlElement *> childrenNamed(const QString &localName) const;
    // Every element of that local name below this one, in document order.
    std::vector<const XmlElement *> descendants(const QString &localName) const;
};

// The tree of `xml`; `error` is set (and the tree partial) when it is not
// well-formed.
XmlElement parseXml(const QByteArray &xml, QString *error);

struct Relationship {
    QString id;
    QString type;   // the type's last word: "officeDocument", "styles", "image", ...
    QString target; // resolved to a part name ("word/media/image1.png")
    bool external = false;
};

class OoxmlPackage {
public:
    explicit OoxmlPackage(const QString &file);

    bool isValid() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    QStringList partNames() const { return parts_.keys(); }
    bool hasPart(const QString &name) const { return parts_.contains(name); }
    QByteArray part(const QString &name) const { return parts_.value(name); }
    XmlElement xml(const QString &name, QString *error = nullptr) const;

    // The content type of a part: its Override, else the Default of its extension.
    QString contentType(const QString &part) const;
    // The relationships of a part ("" for the package's own).
    std::vector<Relationship> relationships(const QString &part) const;

    // Problems a consumer would refuse the package for: a part that is not
    // well-formed XML, a part without a content type, a relationship whose
    // target is missing. Empty when there are none.
    QStringList problems() const;

private:
    QMap<QString, QByteArray> parts_;
    QString error_;
};

} // namespace testing_support
