#pragma once
// Statement text as Jet wrote it, cut into pieces so that what lies inside a
// quoted literal, a bracketed name or a #date# is never read as code.
#include <QList>
#include <QString>

namespace ado {

struct SqlToken {
    enum Kind {
        Space,
        Word,     // a name or keyword (letters, digits, "_", anything beyond ASCII)
        Number,   // digits, with a "." and more digits
        Text,     // '...' or "..." (an unterminated one runs to the end)
        Name,     // [...]
        Date,     // #...# on one line
        Symbol,   // any other single character
    } kind;
    qsizetype start;
    qsizetype length;
};

QList<SqlToken> tokenize(const QString &sql);

// Jet's dialect turned into SQLite's: "DELETE * FROM" loses its "*", "TOP n"
// becomes a LIMIT of its SELECT, #date# literals become ISO texts, and the
// words True and False become -1 and 0. Everything else is left as written
// (brackets, -1/0 and the % and _ wildcards already mean the same).
QString translateJet(const QString &sql);

} // namespace ado
