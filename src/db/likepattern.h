#pragma once
// LIKE patterns built from outside text (paths, file names, words typed by the
// user). The saved query SEL_ByPath matches paths with letter case and ESCAPE
// '\'; a plain statement that builds a pattern writes `LIKE ? ESCAPE '\'`
// (kLikeEscapeClause, letter case ignored) and passes the pattern as a value.
#include <QString>

// The escape character of every LIKE pattern the suite builds.
inline constexpr char16_t kLikeEscape = u'\\';
// What follows "LIKE ?" in a plain statement whose pattern went through EscapeLike.
inline const QString kLikeEscapeClause = QStringLiteral(" ESCAPE '\\'");

// `literal` as a part of a pattern that matches exactly that text: "%", "_"
// and the escape character itself are each preceded by the escape character.
// Wildcards are then added around it ("%" + EscapeLike(name)).
QString EscapeLike(const QString &literal);
