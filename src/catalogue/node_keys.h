#pragma once
// The keys of the catalogue tree's nodes and of the file list's rows. A value
// node's key is one prefix character naming its field followed by the value;
// the root and the group nodes carry word keys ("MP3s", "ByTitle"); a file
// row's key is "/" and its path. Activating a node or row turns the prefix
// back into a field and the rest of the key into a value.
//
// Text values are trimmed of blanks and upper-cased, so values that differ
// only in letter case or surrounding blanks share one node. Paths keep their
// letter case: two folders or files that differ only in case are two.
#include <QChar>
#include <QString>
#include <optional>

// The groupings, numbered as the settings' GroupFields and LoadGroup arrays
// (stored as "Load <name>"); Path has no flag and is always on.
enum class GroupField : int {
    Title = 0,
    Artist = 1,
    Album = 2,
    Year = 3,
    Comment = 4,
    Genre = 5,
    List = 6,
    ArtistAndAlbum = 7,
    CD = 8,
    Path = 9,
};
inline constexpr int kGroupFieldCount = 10;

// "Title", "Artist", ..., "ArtistAndAlbum", "CD", "Path".
QString GroupFieldName(GroupField field);
std::optional<GroupField> GroupFieldNamed(const QString &name);
// "By" + the field's name: the key of the grouping's node.
QString GroupKey(GroupField field);

inline const QString kRootKey = QStringLiteral("MP3s");
inline const QString kRootText = QStringLiteral("MP3");
inline const QString kTitleFirstLetterKey = QStringLiteral("ByTitleFirstLetter");
inline const QString kArtistFirstLetterKey = QStringLiteral("ByArtistFirstLetter");

// Key prefixes.
inline constexpr QChar kTitlePrefix = u'@';
inline constexpr QChar kArtistPrefix = u'#';
inline constexpr QChar kAlbumPrefix = u'~';
inline constexpr QChar kYearPrefix = u'?';
inline constexpr QChar kCommentPrefix = u'!';
inline constexpr QChar kGenrePrefix = u'\u00A1';        // ¡
inline constexpr QChar kPathPrefix = u'\u00BF';         // ¿
inline constexpr QChar kListPrefix = u'&';
inline constexpr QChar kArtistAlbumPrefix = u'\u00C7';  // Ç: an album under its artist
inline constexpr QChar kAlbumArtistPrefix = u'$';       // an artist of the artist-and-album grouping
inline constexpr QChar kCDPrefix = u'(';
inline constexpr QChar kFileRowPrefix = u'/';
// Between the artist and the album in the key of an album under its artist.
inline constexpr QChar kAlbumKeySeparator = u'\u001F';

// The field a key's first character names; none for file rows, group nodes,
// the root and the artists of the artist-and-album grouping.
std::optional<GroupField> FieldOfKey(const QString &key);
// The prefix of a grouping's value nodes.
QChar PrefixOf(GroupField field);

// The value as a key holds it: blanks trimmed at both ends, each character
// upper-cased on its own (so the text keeps its length and still matches the
// value under the catalogue's case-insensitive LIKE).
QString KeyValue(const QString &value);
// `prefix` followed by KeyValue(value), made in one piece.
QString PrefixedKey(QChar prefix, QStringView value);
// The same written over `out`, whose room is kept: a build of many keys
// makes them without an allocation each.
void PrefixedKeyInto(QString &out, QChar prefix, QStringView value);
// Blanks (spaces) removed at both ends.
QString TrimBlanks(const QString &value);
// The first character of a text (a surrogate pair whole); empty for an empty text.
QString FirstCharacter(const QString &text);
// FirstCharacter(KeyValue(value)) without making the whole key.
QString FirstKeyCharacter(const QString &value);
// The same written over `out`, whose room is kept.
void FirstKeyCharacterInto(QString &out, QStringView value);

// The key of an album node under its artist node: the artist and the album,
// so that an album shared by several artists hangs under each of them.
QString AlbumUnderArtistKey(const QString &artistValue, const QString &albumValue);
// A folder node's key and text for a file's path.
QString FolderKey(const QString &path);
QString FolderText(const QString &path);

// The translated kind of an item from its key's first character ("MP3 File",
// "Title Folder", ...; plural "MP3 Files"); empty for keys of no kind.
QString GetItemTypeName(const QString &key, bool plural);
// A column's header text: section "ColumnHeaders", the key itself in English.
QString ColumnHeader(const QString &columnKey);
// The status text for a count of list rows: "1 item.", "0 items.", "37 items.",
// in the language in use.
QString ItemCountText(qint64 count);
