// The search's statement from the fields, the type and the text: exact text
// and values, the boxes' order, the words of a text.
#include <gtest/gtest.h>

#include "catalogue/search_statement.h"
#include "support/printers.h"

namespace {

using F = SearchField;
using T = SearchType;
const QString kStart = QStringLiteral("SELECT *\rFROM MP3s\rWHERE ");

QVariantList texts(const QStringList &values)
{
    QVariantList out;
    for (const QString &v : values)
        out.append(v);
    return out;
}

} // namespace

TEST(SearchStatement, FieldsTypesAndTextsGiveTheirTestsAndValues)
{
    const struct Case {
        const char *name;
        QList<SearchField> fields;
        SearchType type;
        QString text;
        QString where;
        QStringList values;
    } cases[] = {
        // Title and Artist, "love song", in the three types.
        {"any words", {F::Title, F::Artist}, T::AnyWords, "love song",
         "Title LIKE ? OR Title LIKE ? OR Artist LIKE ? OR Artist LIKE ?", {"%love%", "%song%", "%love%", "%song%"}},
        {"all words", {F::Title, F::Artist}, T::AllWords, "love song",
         "(Title LIKE ? AND Title LIKE ?) OR (Artist LIKE ? AND Artist LIKE ?)", {"%love%", "%song%", "%love%", "%song%"}},
        {"exact phrase", {F::Title, F::Artist}, T::ExactPhrase, "love song", "Title LIKE ? OR Artist LIKE ?",
         {"%love song%", "%love song%"}},
        // Ticked in another order, or twice: the boxes' order, once each.
        {"tick order", {F::Lyrics, F::Path, F::Title, F::Year}, T::AnyWords, "x",
         "Title LIKE ? OR Year LIKE ? OR Path LIKE ? OR Lyrics LIKE ?", {"%x%", "%x%", "%x%", "%x%"}},
        {"a field twice", {F::Genre, F::Comment, F::Genre}, T::AllWords, "a b",
         "(Comment LIKE ? AND Comment LIKE ?) OR (Genre LIKE ? AND Genre LIKE ?)", {"%a%", "%b%", "%a%", "%b%"}},
        {"every field", {F::Title, F::Artist, F::Album, F::Year, F::Comment, F::Genre, F::Path, F::Lyrics},
         T::ExactPhrase, "z",
         "Title LIKE ? OR Artist LIKE ? OR Album LIKE ? OR Year LIKE ? OR Comment LIKE ? OR Genre LIKE ? OR "
         "Path LIKE ? OR Lyrics LIKE ?",
         {"%z%", "%z%", "%z%", "%z%", "%z%", "%z%", "%z%", "%z%"}},
        // One word: the same test in every type.
        {"one word, any", {F::Album}, T::AnyWords, "love", "Album LIKE ?", {"%love%"}},
        {"one word, all", {F::Album}, T::AllWords, "love", "(Album LIKE ?)", {"%love%"}},
        {"one word, exact", {F::Album}, T::ExactPhrase, "love", "Album LIKE ?", {"%love%"}},
        {"a one-letter last word", {F::Title}, T::AnyWords, "love a", "Title LIKE ? OR Title LIKE ?",
         {"%love%", "%a%"}},
        // Doubled, leading and trailing blanks and a tab make no empty word.
        {"doubled blanks", {F::Title}, T::AnyWords, "love  song", "Title LIKE ? OR Title LIKE ?",
         {"%love%", "%song%"}},
        {"outer blanks", {F::Title}, T::AllWords, "  love song ", "(Title LIKE ? AND Title LIKE ?)",
         {"%love%", "%song%"}},
        {"a tab", {F::Title}, T::AnyWords, "love\tsong", "Title LIKE ? OR Title LIKE ?", {"%love%", "%song%"}},
        // The exact phrase is the text as typed, blanks at its ends included.
        {"phrase with blanks", {F::Title}, T::ExactPhrase, " love  song ", "Title LIKE ?", {"% love  song %"}},
        // Nothing to find: every row, one "%" per field, in every type.
        {"empty, any", {F::Title, F::Path}, T::AnyWords, "", "Title LIKE ? OR Path LIKE ?", {"%", "%"}},
        {"empty, all", {F::Title, F::Path}, T::AllWords, "", "(Title LIKE ?) OR (Path LIKE ?)", {"%", "%"}},
        {"blanks, exact", {F::Title, F::Path}, T::ExactPhrase, " \t ", "Title LIKE ? OR Path LIKE ?", {"%", "%"}},
        // The user's wildcards and quotes are values like any text.
        {"wildcards and quotes", {F::Title}, T::AnyWords, "100% a_b x' --", "Title LIKE ? OR Title LIKE ? OR "
         "Title LIKE ? OR Title LIKE ?", {"%100%%", "%a_b%", "%x'%", "%--%"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ListQuery> q = BuildSearchStatement(c.fields, c.type, c.text);
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->statement, kStart + c.where);
        EXPECT_EQ(q->values, texts(c.values));
        EXPECT_FALSE(q->savedQuery);
        EXPECT_EQ(q->statement.count(u'?'), q->values.size());
    }
}

TEST(SearchStatement, NoFieldGivesNoStatement)
{
    for (SearchType type : {T::AnyWords, T::AllWords, T::ExactPhrase})
        EXPECT_FALSE(BuildSearchStatement({}, type, QStringLiteral("love")).has_value());
    EXPECT_FALSE(BuildSearchStatement({SearchField(8), SearchField(-1)}, T::AnyWords, QStringLiteral("x")).has_value());
    EXPECT_EQ(NoSearchFieldMessage(), QStringLiteral("You didn't select any field to look into"));
}

TEST(SearchStatement, WordsAreRunsOfNonWhiteSpace)
{
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"love", {"love"}},
        {" love ", {"love"}},
        {"a  b\tc\r\nd", {"a", "b", "c", "d"}},
        {QString::fromUtf8("été\u00A0x"), {QString::fromUtf8("été"), "x"}}, // a no-break space parts words too
        {"don't why?", {"don't", "why?"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchWords(c.text), c.words) << c.text.toStdString();
}
