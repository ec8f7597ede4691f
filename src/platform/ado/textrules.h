#pragma once
// How text compares, sorts and matches in the catalogue, as Jet did it: without
// regard to letter case over all of Unicode, in dictionary order (a letter with
// an accent sorts beside its plain letter, but is not equal to it).
//
// Every connection registers these rules; a database file whose indexes were
// built with them can only be changed through this layer (the collation name
// is unknown to a plain sqlite3 shell, which refuses rather than corrupts).
#include <QString>
#include <string_view>

struct sqlite3;

namespace ado {

// The collation of the catalogue's text columns.
inline constexpr char kTextCollation[] = "UNICODE_NOCASE";

// Order of two UTF-8 texts under the collation: <0, 0 or >0. Zero exactly when
// the texts are equal after case folding.
int compareText(std::string_view a, std::string_view b);

// LIKE as the catalogue uses it: "%" any run of characters, "_" any one
// character, letter case ignored. `escape` (0 for none) makes the next
// character of the pattern literal.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape = 0);

// The text a pattern stands for when it has no wildcard outside an escape
// (escapes removed); nothing when it has one. Lets a query that is usually
// given an exact path look it up through an index.
bool likeLiteral(std::string_view pattern, char32_t escape, QString *literal);

// Registers the collation, like() (2 and 3 arguments) and like_literal(pattern,
// escape) on a connection. Returns an SQLite result code.
int installTextRules(sqlite3 *db);

} // namespace ado
