/*
 * Turns the ticked fields and the typed text into an SQL statement and the values for its
 * placeholders. The text becomes LIKE patterns once, and each ticked field is then tested against
 * all of them. Typed text goes into the values alone; the statement is put together from constant
 * pieces.
 */
#include "catalogue/search_statement.h"

#include <array>

namespace {

constexpr std::array<const char16_t *, kSearchFieldCount> kFieldNames{
    u"Title", u"Artist", u"Album", u"Year", u"Comment", u"Genre", u"Path", u"Lyrics"};

const QString kAll = QStringLiteral("%");

} // namespace

QString SearchFieldName(SearchField field)
{
    const int i = int(field);
    return i >= 0 && i < kSearchFieldCount ? QString::fromUtf16(kFieldNames[size_t(i)]) : QString();
}

QStringList SearchWords(const QString &text)
{
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the end and counts that step as a blank, which closes a word at
    // the end of the text.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text.at(i).isSpace();
        if (!blank && start < 0)
            start = i;
        else if (blank && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

std::optional<ListQuery> BuildSearchStatement(const QList<SearchField> &fields, SearchType type, const QString &text)
{
    // A field listed twice is tested once, and the clauses follow the fields' numbers, not the
    // caller's order.
    std::array<bool, kSearchFieldCount> ticked{};
    for (SearchField f : fields) {
        if (int(f) >= 0 && int(f) < kSearchFieldCount)
            ticked[size_t(f)] = true;
    }

    // The values each field is tested against.
    QStringList patterns;
    const QStringList words = SearchWords(text);
    if (words.isEmpty())
        patterns.append(kAll);
    else if (type == SearchType::ExactPhrase)
        patterns.append(kAll + text + kAll);
    else
        for (const QString &word : words)
            patterns.append(kAll + word + kAll);
    const bool allWords = type == SearchType::AllWords;

    QStringList clauses;
    QVariantList values;
    for (int i = 0; i < kSearchFieldCount; ++i) {
        if (!ticked[size_t(i)])
            continue;
        // Each placeholder's value is added along with it, so the two stay in step. Title and
        // Artist with "blue sky" and AllWords give two bracketed AND pairs joined by OR, with
        // %blue%, %sky%, %blue%, %sky%; one field must hold both words.
        const QString test = SearchFieldName(SearchField(i)) + QStringLiteral(" LIKE ?");
        QStringList tests;
        for (const QString &pattern : patterns) {
            tests.append(test);
            values.append(pattern);
        }
        if (allWords)
            clauses.append(u'(' + tests.join(QStringLiteral(" AND ")) + u')');
        else
            clauses.append(tests.join(QStringLiteral(" OR ")));
    }
    // Without a clause the statement would end at its WHERE.
    if (clauses.isEmpty())
        return std::nullopt;
    return ListQuery{QStringLiteral("SELECT *\rFROM MP3s\rWHERE ") + clauses.join(QStringLiteral(" OR ")), values};
}

QString NoSearchFieldMessage()
{
    return QStringLiteral("You didn't select any field to look into");
}
