#pragma once
// How text compares, sorts and matches in the catalogue, as Jet did it: without
// regard to letter case over all of Unicode, in dictionary order (a letter with
// an accent sorts beside its plain letter, but is not equal to it).
//
// The catalogue's text columns are declared with SQLite's built-in NOCASE, so
// that every SQLite tool can read, sort and add to the file; every connection
// of ours replaces NOCASE by these rules under the same name. Since tools
// order such columns by ASCII rules only, none of them carries an index. File
// paths compare exactly (BINARY), letter case included.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace ado {

// The collation of the catalogue's text columns.
inline constexpr char kTextCollation[] = "NOCASE";

// Order of two UTF-8 texts under the collation: <0, 0 or >0. Zero exactly when
// the texts are equal after case folding.
int compareText(std::string_view a, std::string_view b);

// A byte string whose order (std::string's own comparison) is the collation's
// order of the texts, equal exactly for texts the collation holds equal. Many
// texts are sorted faster by their keys, each text read once.
std::string collationKey(std::string_view text);
// The same for text held as UTF-16.
std::string collationKey(QStringView text);

// A LIKE pattern made ready once for the many texts of a statement: "%" any
// run of characters, "_" any one character, `escape` (0 for none) makes the
// next character literal. Matching allocates nothing; characters of one and
// two UTF-8 bytes (ASCII, Latin-1 and the alphabets up to U+07FF) fold through
// a table, the rest through Unicode's case folding. A word of ASCII characters
// between two "%" is looked for among the text's bytes.
class LikePattern {
public:
    LikePattern(std::string_view pattern, char32_t escape, bool ignoreCase);

    bool matches(std::string_view text) const;
    char32_t escape() const { return escape_; }

private:
    char32_t escape_;
    bool ignoreCase_;
    bool contains_ = false; // "%" plain characters "%": a search for them
    // How such a search of ASCII characters runs over the text's bytes: not
    // at all, on any text, or while the text holds no byte outside ASCII
    // (a character there might fold to one searched for, as the long s does
    // to "s").
    enum class ByteSearch : unsigned char { No, AnyText, AsciiText };
    ByteSearch byteSearch_ = ByteSearch::No;
    std::string needle_;   // the characters searched for, as bytes
    std::string caseBits_; // 0x20 where a letter's case is ignored, else 0
    const char32_t *folds_; // fold of every character of one or two UTF-8 bytes
    // Literal characters (folded when case is ignored) and the wildcards.
    std::vector<char32_t> tokens_;
};

// LIKE as the catalogue uses it for text: letter case ignored.
bool likeMatch(std::string_view pattern, std::string_view text, char32_t escape = 0);

// The text a pattern stands for when it has no wildcard outside an escape
// (escapes removed); nothing when it has one. Lets a query that is usually
// given an exact path look it up through an index.
bool likeLiteral(std::string_view pattern, char32_t escape, QString *literal);

// Registers on a connection: the collation NOCASE, like() (2 and 3 arguments,
// so LIKE ignores case over all of Unicode), like_with_case(pattern, text
// [, escape]) for paths, which match with case, and like_literal(pattern,
// escape). Returns an SQLite result code.
int installTextRules(sqlite3 *db);

} // namespace ado
