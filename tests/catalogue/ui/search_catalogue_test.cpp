// Searches on the fixture catalogue through the search window: texts found as
// text whatever they hold, the catalogue's wildcards, every field searched,
// the Label cell, the status texts and a statement that fails.
#include "platform/ado/connection.h"
#include "search_window.h"

using namespace browse_fixture;
using F = SearchField;
using T = SearchType;

namespace {

// Puts expected paths into the form resultKeys() gives. A file path gains a leading slash, so
// "/music/Zed/a.mp3" becomes "//music/Zed/a.mp3", while "/0" stays as it is. Sorting lets a case
// list its paths in any order.
QStringList keysOf(const QStringList &paths)
{
    QStringList keys;
    for (const QString &p : paths)
        keys << (p == QLatin1String("/0") ? p : u'/' + p);
    std::sort(keys.begin(), keys.end());
    return keys;
}

const QStringList kNone = {"/0"}; // the "No items found." row alone

} // namespace

// Adds nothing to SearchWindow but gives these tests a suite name of their own. GoogleTest builds
// a new fixture object for each test, so no test may count on a search made in another.
class SearchCatalogue : public SearchWindow {};

TEST_F(SearchCatalogue, TextsAreFoundAsTextWithTheCataloguesWildcards)
{
    // Each case is one search and the exact set of rows it must show, so a row too many fails as
    // surely as a missing one. The two wildcard cases work as a pair: "100%Pure" finds both Zed
    // files because % spans any run of characters, while "100_XPure" finds one, its underscore
    // standing for the single space.
    const struct Case {
        const char *name;
        QList<SearchField> fields;
        SearchType type;
        QString text;
        QStringList paths;
    } cases[] = {
        {"accents, any case", {F::Title}, T::AnyWords, "été", {"/music/Édith/Été.mp3"}},
        {"accents, capitals", {F::Title, F::Artist}, T::ExactPhrase, "ÉDITH", {"/music/Édith/Été.mp3"}},
        {"a quote", {F::Title}, T::AnyWords, "Don't", {"/music/Fleetwood Mac/Don't Stop.mp3"}},
        {"a question mark", {F::Title}, T::ExactPhrase, "why? not", {"/music/Marks/why not.mp3"}},
        {"dashes", {F::Title}, T::AllWords, "-- now", {"/music/Marks/why not.mp3"}},
        {"injection, any", {F::Title, F::Artist}, T::AnyWords, "x' OR '1'='1", kNone},
        {"injection, all", {F::Title, F::Artist}, T::AllWords, "x' OR '1'='1", kNone},
        {"injection, exact", {F::Title, F::Artist}, T::ExactPhrase, "x' OR '1'='1", kNone},
        {"percent", {F::Title}, T::ExactPhrase, "100%Pure", {"/music/Zed/100% _Pure_.mp3", "/music/Zed/100 XPure!.mp3"}},
        {"underscore", {F::Title}, T::ExactPhrase, "100_XPure", {"/music/Zed/100 XPure!.mp3"}},
        {"a backslash is a character", {F::Title}, T::ExactPhrase, "k\\S", {"/music/AC/Back Slash.mp3"}},
        {"lyrics", {F::Lyrics}, T::AnyWords, "boardwalk", {"/music/Drifters/Summer.mp3"}},
        {"lyrics not ticked", {F::Title, F::Artist, F::Album}, T::AnyWords, "boardwalk", kNone},
        {"path, letter case aside", {F::Path}, T::ExactPhrase, "BEATLES/HELP",
         {"/music/Beatles/Help.mp3"}}, // the file catalogued twice shows once
        {"all words in one field each", {F::Title, F::Artist}, T::AllWords, "song love",
         {"/music/Love/Love Song.mp3"}},
        {"any word", {F::Album}, T::AnyWords, "love marks", {"/music/Love/Love Song.mp3", "/music/Marks/why not.mp3"}},
        {"the phrase in its order", {F::Title, F::Artist}, T::ExactPhrase, "song love", {"/music/Love/Love Song.mp3"}},
        {"the phrase nowhere", {F::Title}, T::ExactPhrase, "song love", kNone},
    };
    for (const Case &c : cases) {
        // Names the case in a failure message, which would otherwise give only the shared line in
        // the loop.
        SCOPED_TRACE(c.name);
        search(c.fields, c.type, c.text);
        EXPECT_EQ(resultKeys(), keysOf(c.paths));
        // The box keeps what was typed.
        EXPECT_EQ(options().txtToFind->text(), c.text);
    }
}

TEST_F(SearchCatalogue, NothingTypedOrAPercentListsEveryRowWithTheField)
{
    // Every row but the one whose title is missing (Null): "%" matches any text, empty included.
    const int rows = int(testing_support::valueFromOutside(file, QStringLiteral("SELECT COUNT(DISTINCT Path) FROM MP3s "
                                                                                "WHERE Title IS NOT NULL")));
    // Stops the test if the count is small or zero, since the comparisons below would then prove
    // little. The count takes DISTINCT Path because a file catalogued twice shows as one row.
    ASSERT_GT(rows, 15);
    for (const QString &text : {QString(), QStringLiteral("   "), QStringLiteral("%")}) {
        for (SearchType type : {T::AnyWords, T::AllWords, T::ExactPhrase}) {
            search({F::Title}, type, text);
            EXPECT_EQ(results().rows().count(), rows) << text.toStdString() << int(type);
            // The blanks must come back untrimmed. For the first text the box may hold an empty
            // string, as a null QString compares equal to it.
            EXPECT_EQ(options().txtToFind->text(), text);
        }
    }
    // The same search twice gives the same rows.
    search({F::Title}, T::ExactPhrase, QStringLiteral("Help"));
    const QStringList first = resultKeys();
    QTest::mouseClick(options().cmdSearch, Qt::LeftButton);
    EXPECT_EQ(resultKeys(), first);
    // Equality alone would also hold if both searches showed just the warning row, so the number
    // of rows is checked too.
    EXPECT_EQ(first.size(), 2);
}

TEST_F(SearchCatalogue, CellsComeFromTheRowsAndTheLabelFromTheCDCollection)
{
    // One search with four words brings one row for each, and the rows differ in where their Label
    // comes from.
    search({F::Title}, T::AnyWords, QStringLiteral("yellow lost dancing summer"));
    EXPECT_EQ(results().rows().count(), 4);
    EXPECT_EQ(resultCell("/music/Coldplay/Yellow.mp3", "Label"), QStringLiteral("Coldplay CD"));
    EXPECT_EQ(resultCell("/music/Abba/Dancing Queen.mp3", "Label"), QStringLiteral("Abba Gold"));
    EXPECT_EQ(resultCell("/media/cdrom/Lost.mp3", "Label"), QStringLiteral("99")); // a CD no longer there
    EXPECT_EQ(resultCell("/music/Drifters/Summer.mp3", "Label"), QString());
    EXPECT_EQ(resultCell("/music/Coldplay/Yellow.mp3", "Artist"), QStringLiteral("Coldplay"));
    EXPECT_EQ(resultCell("/music/Coldplay/Yellow.mp3", "Path"), QStringLiteral("/music/Coldplay/Yellow.mp3"));
    EXPECT_EQ(results().rows().columns().size(), 10);
}

TEST_F(SearchCatalogue, TheStatusCountsTheResults)
{
    // Checked before any search, because the header is hidden only until the first one, as the
    // loop below shows.
    EXPECT_EQ(statusText(), QStringLiteral("0 Item(s)"));
    EXPECT_TRUE(results().isHeaderHidden());
    const struct {
        QString text;
        QString status;
        // Rows in the grid, which can differ from the number in the status: a search without a
        // match shows one warning row but counts 0 items.
        int rows;
    } cases[] = {
        {"yellow", "1 Item(s)", 1},
        {"yesterday yellow", "3 Item(s)", 3},
        {"help", "2 Item(s)", 2}, // the file catalogued twice is one row
        {"nothing like this", "0 Item(s)", 1}, // the warning row
    };
    for (const auto &c : cases) {
        search({F::Title}, T::AnyWords, c.text);
        EXPECT_EQ(statusText(), c.status) << c.text.toStdString();
        EXPECT_EQ(results().rows().count(), c.rows);
        EXPECT_FALSE(results().isHeaderHidden());
    }
    // Relies on the last case being the one that finds nothing. A case added after it would
    // replace the warning row.
    EXPECT_EQ(results().rows().cell(0, QStringLiteral("Warning")), QStringLiteral("No items found."));
    EXPECT_EQ(browsing->state.ListFillCount, 0);
}

TEST_F(SearchCatalogue, AStatementThatFailsIsToldAndShowsTheColumnsAlone)
{
    // A search that works comes first, so the "0 Item(s)" expected later cannot be left over from
    // an empty window.
    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    ASSERT_EQ(statusText(), QStringLiteral("1 Item(s)"));
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    // Open and Execute return something that tests false on success, hence ASSERT_FALSE.
    ASSERT_FALSE(c.Open());
    // Renaming the table makes the window's next statement fail while keeping the rows, so the
    // rename back restores everything.
    ASSERT_FALSE(c.Execute(QStringLiteral("ALTER TABLE MP3s RENAME TO Gone")));

    // The answer is set before the search because the error message comes up while search() is
    // still running.
    dialogs.answer(platform::vbOK);
    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    // Must be an ASSERT, as the next lines index messages()[0].
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("Error: "))) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("Title LIKE '%yellow%'")));
    EXPECT_EQ(statusText(), QStringLiteral("0 Item(s)"));
    // A failed statement leaves no row at all, unlike a search without a match, which shows the
    // warning row.
    EXPECT_EQ(results().rows().count(), 0);
    EXPECT_EQ(results().rows().columns().size(), 10);
    EXPECT_FALSE(results().isHeaderHidden());
    EXPECT_FALSE(win->searching());

    // The window stays usable.
    ASSERT_FALSE(c.Execute(QStringLiteral("ALTER TABLE Gone RENAME TO MP3s")));
    search({F::Title}, T::AnyWords, QStringLiteral("yellow"));
    EXPECT_EQ(statusText(), QStringLiteral("1 Item(s)"));
    // Still the one message from the failed search, so the repeated search raised none.
    EXPECT_EQ(dialogs.messages().size(), 1);
}
