/*
 * Makes the keys that name tree nodes and list rows, and reads them back. A text value is trimmed
 * and upper-cased before a prefix character goes in front of it, while a folder's key takes what
 * GetFolder returns as it is. Reading back looks the first character up in the same constant
 * tables, so a row changed there affects both directions. The display texts at the end go through
 * the translation.
 */
#include "catalogue/node_keys.h"

#include <array>

#include "shell/paths.h"
#include "shell/translation.h"

namespace {

struct FieldInfo {
    GroupField field;
    const char16_t *name;
    QChar prefix;
};

// The rows stand in the order of the enum's numbers, because GroupFieldName and PrefixOf use the
// number as an index. Genre is 5 and so must stay the sixth row.
constexpr std::array<FieldInfo, kGroupFieldCount> kFields{{
    {GroupField::Title, u"Title", kTitlePrefix},
    {GroupField::Artist, u"Artist", kArtistPrefix},
    {GroupField::Album, u"Album", kAlbumPrefix},
    {GroupField::Year, u"Year", kYearPrefix},
    {GroupField::Comment, u"Comment", kCommentPrefix},
    {GroupField::Genre, u"Genre", kGenrePrefix},
    {GroupField::List, u"List", kListPrefix},
    {GroupField::ArtistAndAlbum, u"ArtistAndAlbum", kArtistAlbumPrefix},
    {GroupField::CD, u"CD", kCDPrefix},
    {GroupField::Path, u"Path", kPathPrefix},
}};

struct KindInfo {
    QChar prefix;
    const char *key;
    const char *english;
};

// Searched by prefix, so the order of the rows is free. The two prefixes of the artist-and-album
// grouping have no row here, so GetItemTypeName gives their nodes an empty text.
constexpr std::array<KindInfo, 10> kKinds{{
    {kFileRowPrefix, "MP3File", "MP3 File"},
    {kTitlePrefix, "TitleFolder", "Title Folder"},
    {kArtistPrefix, "ArtistFolder", "Artist Folder"},
    {kAlbumPrefix, "AlbumFolder", "Album Folder"},
    {kYearPrefix, "YearFolder", "Year Folder"},
    {kCommentPrefix, "CommentFolder", "Comment Folder"},
    {kGenrePrefix, "GenreFolder", "Genre Folder"},
    {kPathPrefix, "PathFolder", "Path Folder"},
    {kCDPrefix, "CDFolder", "CD Folder"},
    {kListPrefix, "PlayListFile", "PlayList File"},
}};

} // namespace

QString GroupFieldName(GroupField field)
{
    return QString::fromUtf16(kFields[size_t(field)].name);
}

std::optional<GroupField> GroupFieldNamed(const QString &name)
{
    for (const FieldInfo &f : kFields) {
        if (name == QStringView(f.name))
            return f.field;
    }
    return std::nullopt;
}

QString GroupKey(GroupField field)
{
    return QStringLiteral("By") + GroupFieldName(field);
}

// Word keys fall through because their first letters, the B of "ByTitle" or the M of "MP3s", are
// no field's prefix.
std::optional<GroupField> FieldOfKey(const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    for (const FieldInfo &f : kFields) {
        if (key.front() == f.prefix)
            return f.field;
    }
    return std::nullopt;
}

QChar PrefixOf(GroupField field)
{
    return kFields[size_t(field)].prefix;
}

namespace {

// The result is a view into the caller's text, which must outlive it. Only the space character
// counts, so a tab stays; a text of spaces alone gives an empty view.
QStringView trimmedBlanks(QStringView value)
{
    qsizetype start = 0, end = value.size();
    while (start < end && value.at(start) == u' ')
        ++start;
    while (end > start && value.at(end - 1) == u' ')
        --end;
    return value.mid(start, end - start);
}

// Appends the upper-cased characters of `text`, one for one.
void appendUpper(QString &out, QStringView text)
{
    // The old length is noted before the text grows, so a prefix already in `out` is kept and
    // writing begins behind it.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    QChar *to = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            to[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text.at(i + 1).unicode()));
            // A pair stays a pair: an upper case outside the supplementary planes is not taken.
            const bool pair = QChar::requiresSurrogates(upper);
            to[i] = pair ? QChar(QChar::highSurrogate(upper)) : text.at(i);
            to[i + 1] = pair ? QChar(QChar::lowSurrogate(upper)) : text.at(i + 1);
            ++i;
        } else {
            // This mapping gives one character for one, so "ß" stays "ß" where a full upper-casing
            // would make "SS" and lengthen the key.
            const char32_t upper = QChar::toUpper(char32_t(c));
            to[i] = QChar::requiresSurrogates(upper) ? QChar(c) : QChar(char16_t(upper));
        }
    }
}

} // namespace

QString KeyValue(const QString &value)
{
    QString out;
    appendUpper(out, trimmedBlanks(value));
    return out;
}

QString TrimBlanks(const QString &value)
{
    const QStringView trimmed = trimmedBlanks(value);
    return trimmed.size() == value.size() ? value : trimmed.toString();
}

QString PrefixedKey(QChar prefix, QStringView value)
{
    QString out;
    PrefixedKeyInto(out, prefix, value);
    return out;
}

void PrefixedKeyInto(QString &out, QChar prefix, QStringView value)
{
    // `value` must not point into `out`, which is overwritten while the value is still being read.
    const QStringView trimmed = trimmedBlanks(value);
    out.resize(0);
    out.reserve(trimmed.size() + 1);
    out.append(prefix);
    appendUpper(out, trimmed);
}

QString FirstCharacter(const QString &text)
{
    if (text.isEmpty())
        return {};
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate() ? 2 : 1);
}

QString FirstKeyCharacter(const QString &value)
{
    QString out;
    FirstKeyCharacterInto(out, value);
    return out;
}

void FirstKeyCharacterInto(QString &out, QStringView value)
{
    const QStringView trimmed = trimmedBlanks(value);
    out.resize(0);
    // Cutting before upper-casing gives the same as cutting the finished key, since each character
    // is converted alone: "  élan" gives "É".
    appendUpper(out, trimmed.left(trimmed.size() > 1 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate() ? 2 : 1));
}

QString AlbumUnderArtistKey(const QString &artistValue, const QString &albumValue)
{
    // Both values go in as given, so spellings share a node only if the caller has passed them
    // through KeyValue. The separator keeps "AB" with "C" apart from "A" with "BC".
    return kArtistAlbumPrefix + artistValue + kAlbumKeySeparator + albumValue;
}

QString FolderKey(const QString &path)
{
    return kPathPrefix + GetFolder(path);
}

QString FolderText(const QString &path)
{
    // A file in the root folder has no folder name: the root shows as "/".
    const QString folder = GetFolder(path);
    return folder == QLatin1String("/") ? folder : GetParentFolderName(path);
}

QString GetItemTypeName(const QString &key, bool plural)
{
    if (key.isEmpty())
        return {};
    for (const KindInfo &k : kKinds) {
        if (key.front() != k.prefix)
            continue;
        QString name = QString::fromLatin1(k.key), english = QString::fromLatin1(k.english);
        if (plural) {
            // The lookup name takes the "s" as well, so "AlbumFolder" is looked up as
            // "AlbumFolders".
            name += u's';
            english += u's';
        }
        return GetTranslation(QStringLiteral("ItemType"), name, english);
    }
    return {};
}

QString ColumnHeader(const QString &columnKey)
{
    return GetTranslation(QStringLiteral("ColumnHeaders"), columnKey, columnKey);
}

QString ItemCountText(qint64 count)
{
    const QString section = QStringLiteral("Status");
    QString text = count == 1 ? GetTranslation(section, QStringLiteral("Item"), QStringLiteral("$Count$ item."))
                              : GetTranslation(section, QStringLiteral("Items"), QStringLiteral("$Count$ items."));
    // The number goes in after the translation, so each language can place it where its sentence
    // needs it.
    return text.replace(QLatin1String("$Count$"), QString::number(count));
}
