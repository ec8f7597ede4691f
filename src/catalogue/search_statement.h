#pragma once
// The search window's query as plain data: the fields looked into, the type
// of search and the text typed become one SELECT on the catalogue with one
// LIKE test per field and word, every word a bound value.
//
// "%" and "_" typed by the user stay the catalogue's wildcards (there is no
// ESCAPE clause, so "\" is an ordinary character): "%" alone lists every row,
// as it always has. Field names come from a fixed table, never from a caption.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalogue/list_generator.h"

// The fields the search can look into, in the order of the window's boxes
// (chkField(0) .. chkField(7)); each box's Tag is the field's column name.
enum class SearchField : int { Title, Artist, Album, Year, Comment, Genre, Path, Lyrics };
inline constexpr int kSearchFieldCount = 8;

// The column of table MP3s: "Title", "Artist", ..., "Lyrics".
QString SearchFieldName(SearchField field);

// The entries of the type list, by index.
enum class SearchType : int { AnyWords = 0, AllWords = 1, ExactPhrase = 2 };

// The words of a text: its runs of characters that are not white space
// (blanks, tabs, line ends), so doubled or outer blanks make no empty word.
QStringList SearchWords(const QString &text);

// The statement for a search: "SELECT *", CR, "FROM MP3s", CR, "WHERE " and
// the tests, with one "?" per value. The tests follow the boxes' order,
// whatever order `fields` come in; a field given twice counts once.
//   any words:    F LIKE ? OR F LIKE ? OR G LIKE ? ...   ("%" word "%" each)
//   all words:    (F LIKE ? AND F LIKE ?) OR (G LIKE ? AND G LIKE ?) ...
//   exact phrase: F LIKE ? OR G LIKE ?                   ("%" text "%", blanks kept)
// An empty or all-blank text tests each field once against "%" in every
// type. None when no field is given: there is nothing to look into.
std::optional<ListQuery> BuildSearchStatement(const QList<SearchField> &fields, SearchType type, const QString &text);

// The message when no field is ticked; fixed English.
QString NoSearchFieldMessage();
