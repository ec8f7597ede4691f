/*
 * Escapes text for LIKE in one pass, so 50%_a becomes 50\%\_a.
 */
#include "db/likepattern.h"

QString EscapeLike(const QString &literal)
{
    QString out;
    out.reserve(literal.size() + 4);
    for (const QChar c : literal) {
        if (c == u'%' || c == u'_' || c == kLikeEscape)
            out += kLikeEscape;
        out += c;
    }
    return out;
}
