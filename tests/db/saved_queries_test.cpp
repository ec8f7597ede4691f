// The saved queries of the catalogue, as ExecuteSQL runs them.
#include "db/likepattern.h"
#include "db_fixture.h"

namespace {

// Ten values in the order AddMP3 takes them, path eighth and disk ninth; the final 0 is surplus.
// The text "<NULL>" as disk ends up as a real NULL in the row.
QVariantList mp3(const QString &title, const QString &path, const QVariant &disk = QStringLiteral("<NULL>"))
{
    return {title, QStringLiteral("Artist"), QStringLiteral("Album"), QStringLiteral("2001"), QString(),
            QStringLiteral("Rock"), QString(), path, disk, 0};
}

// Values for EditMP3 and Edit1: the new contents come first and the path last, where it selects
// the rows to change.
QVariantList edit(const QString &title, const QString &artist, const QString &path)
{
    return {title, artist, QStringLiteral("New Album"), QStringLiteral("1999"), QStringLiteral("c"),
            QStringLiteral("Pop"), QStringLiteral("la la"), path};
}

} // namespace

// Adds a way to fill the table and a way to search it, both through saved queries: SQLStored makes
// ExecuteSQL take its first argument as a query's name instead of SQL text.
class SavedQueries : public Catalogue {
protected:
    // Titles of the rows SEL_ByPath gives for the two patterns, sorted.
    QString byPath(const QString &include, const QString &exclude = QStringLiteral("·"))
    {
        // The default exclude pattern, "·", has no wildcard and equals no path stored by these
        // tests, so it leaves nothing out.
        const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                                           {include, exclude}, QStringLiteral("?"));
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which does not compile in
        // a function that returns QString.
        EXPECT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
        QStringList titles;
        for (const ado::RecordsetPtr &rows = r.recordset(); rows && !rows->Eof(); rows->MoveNext())
            titles.append(rows->Value(QStringLiteral("Title")).toString());
        // Sorting frees the expected strings from the order in which the query gives its rows.
        // Titles must not contain a comma, or the joined text becomes ambiguous.
        titles.sort();
        return titles.join(u',');
    }
    void add(const QString &title, const QString &path, const QVariant &disk = QStringLiteral("<NULL>"))
    {
        ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert, mp3(title, path, disk), QStringLiteral("?"));
        // A failing ASSERT leaves only this helper; the calling test carries on without the row.
        ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    }
};

TEST_F(SavedQueries, AddMP3AddsOneRowFromTheFirstNineValues)
{
    const SQLResult r = ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                                       mp3(QStringLiteral("It's"), QStringLiteral("/m/it's.mp3")), QStringLiteral("?"));
    EXPECT_TRUE(r.IsNothing());
    EXPECT_TRUE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("AddMP3"));
    // With the row above, this covers three forms of disk: 7 is stored as 7, while ado::Null() and
    // the default text both give NULL.
    add(QStringLiteral("On CD"), QStringLiteral("/cd/a.mp3"), 7);
    add(QStringLiteral("Null"), QStringLiteral("/cd/b.mp3"), ado::Null());
    // Nine fields come back per row, so the tenth value was dropped. Without an ORDER BY, the
    // expected text relies on rows coming back in the order they were added.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM MP3s")),
              QStringLiteral("It's,Artist,Album,2001,,Rock,,/m/it's.mp3,NULL|"
                             "On CD,Artist,Album,2001,,Rock,,/cd/a.mp3,7|"
                             "Null,Artist,Album,2001,,Rock,,/cd/b.mp3,NULL"));
}

TEST_F(SavedQueries, EditQueriesChangeEveryRowOfExactlyThePath)
{
    // Two rows share this path but differ in disk, 3 and NULL. EditMP3 gives both the same title,
    // so the disk is what tells them apart afterwards, and it must survive the edit.
    add(QStringLiteral("Own"), QStringLiteral("/m/Song.mp3"), 3);
    add(QStringLiteral("Duplicate"), QStringLiteral("/m/Song.mp3"));
    add(QStringLiteral("Other"), QStringLiteral("/m/Other.mp3"));
    // Files whose names differ only in letter case are other files.
    add(QStringLiteral("Upper"), QStringLiteral("/m/SONG.mp3"));
    add(QStringLiteral("Lower"), QStringLiteral("/m/other.mp3"));

    ADO.ExecuteSQL(QStringLiteral("EditMP3"), SQLStored | SQLUpdate,
                   edit(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("/m/Song.mp3")), QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // NULL disks sort first, then paths by character code: /m/SONG.mp3 comes before /m/Song.mp3,
    // and /m/other.mp3 after both.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM MP3s ORDER BY Disk_Label, Path, Title")),
              QStringLiteral("Other,Artist,Album,2001,,Rock,,/m/Other.mp3,NULL|"
                             "Upper,Artist,Album,2001,,Rock,,/m/SONG.mp3,NULL|"
                             "T,A,New Album,1999,c,Pop,la la,/m/Song.mp3,NULL|"
                             "Lower,Artist,Album,2001,,Rock,,/m/other.mp3,NULL|"
                             "T,A,New Album,1999,c,Pop,la la,/m/Song.mp3,3"));

    // Edit2 takes seven values, with no artist among them. The artist A1 beside the title T2 in
    // the final row is therefore the trace that Edit1 leaves; SQLSucceded below speaks for Edit2.
    ADO.ExecuteSQL(QStringLiteral("Edit1"), SQLStored | SQLUpdate,
                   edit(QStringLiteral("T1"), QStringLiteral("A1"), QStringLiteral("/m/Other.mp3")), QStringLiteral("?"));
    ADO.ExecuteSQL(QStringLiteral("Edit2"), SQLStored | SQLUpdate,
                   {QStringLiteral("T2"), QStringLiteral("Al2"), QStringLiteral("2002"), QStringLiteral("c2"),
                    QStringLiteral("Jazz"), QStringLiteral("ly"), QStringLiteral("/m/Other.mp3")},
                   QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // LIKE in this plain statement ignores letter case, so one pattern fetches both files and
    // shows that the lower-case one was left alone.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM MP3s WHERE Path LIKE '/m/other.mp3' ORDER BY Path")),
              QStringLiteral("T2,A1,Al2,2002,c2,Jazz,ly,/m/Other.mp3,NULL|"
                             "Lower,Artist,Album,2001,,Rock,,/m/other.mp3,NULL"));
    // An edit of a path in the wrong case changes nothing.
    ADO.ExecuteSQL(QStringLiteral("EditMP3"), SQLStored | SQLUpdate,
                   edit(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("/M/SONG.MP3")), QStringLiteral("?"));
    // An update that matches no row still counts as a success, so the count below is what proves
    // that nothing changed.
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s WHERE Title = 'X'")), 0);
}

TEST_F(SavedQueries, SelByPathServesItsThreeCallers)
{
    add(QStringLiteral("a"), QStringLiteral("/m/Rock/a.mp3"));
    add(QStringLiteral("b"), QStringLiteral("/m/Rock/b.mp3"));
    add(QStringLiteral("deep"), QStringLiteral("/m/Rock/Live/c.mp3"));
    add(QStringLiteral("pop"), QStringLiteral("/m/Pop/a.mp3"));
    // Pairs with axb.mp3 below: an unescaped "_" matches both names, an escaped one only this.
    add(QStringLiteral("under"), QStringLiteral("/m/Rock/a_b.mp3"));
    add(QStringLiteral("percent"), QStringLiteral("/m/Rock/100%.mp3"));
    add(QStringLiteral("slash"), QStringLiteral("/m/Rock/back\\slash.mp3"));
    add(QStringLiteral("x"), QStringLiteral("/m/Rock/axb.mp3"));
    // Another folder and another file, as letter case makes them.
    add(QStringLiteral("lower"), QStringLiteral("/m/rock/a.mp3"));
    add(QStringLiteral("upper"), QStringLiteral("/m/Rock/A.mp3"));

    struct Case { QString include, exclude, titles; };
    // Wildcards are appended after escaping; escaping the finished pattern would turn its "%" into
    // a literal character.
    const QString rock = EscapeLike(QStringLiteral("/m/Rock/"));
    // For the folder listing, "/m/Rock/%" finds eight rows and "/m/Rock/%/%" then takes away
    // "deep", whose path has one more slash after the folder.
    const Case cases[] = {
        // The existence test: exactly the path, letter case included.
        {EscapeLike(QStringLiteral("/m/Rock/a.mp3")), QStringLiteral("·"), QStringLiteral("a")},
        {EscapeLike(QStringLiteral("/m/Rock/A.mp3")), QStringLiteral("·"), QStringLiteral("upper")},
        {EscapeLike(QStringLiteral("/M/ROCK/A.MP3")), QStringLiteral("·"), QString()},
        {EscapeLike(QStringLiteral("/m/Rock/a_b.mp3")), QStringLiteral("·"), QStringLiteral("under")},
        {EscapeLike(QStringLiteral("/m/Rock/100%.mp3")), QStringLiteral("·"), QStringLiteral("percent")},
        {EscapeLike(QStringLiteral("/m/Rock/back\\slash.mp3")), QStringLiteral("·"), QStringLiteral("slash")},
        {EscapeLike(QStringLiteral("/m/Rock/nothing.mp3")), QStringLiteral("·"), QString()},
        // A folder listing: its files, not those of its sub-folders nor of
        // a folder whose name differs in case.
        {rock + u'%', rock + QStringLiteral("%/%"), QStringLiteral("a,b,percent,slash,under,upper,x")},
        {rock + u'%', QStringLiteral("·"), QStringLiteral("a,b,deep,percent,slash,under,upper,x")},
        {EscapeLike(QStringLiteral("/m/rock/")) + u'%', QStringLiteral("·"), QStringLiteral("lower")},
        // A file name in any folder.
        {u'%' + EscapeLike(QStringLiteral("/a.mp3")), QStringLiteral("·"), QStringLiteral("a,lower,pop")},
        // Unescaped, "_" is any character.
        {QStringLiteral("/m/Rock/a_b.mp3"), QStringLiteral("·"), QStringLiteral("under,x")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(byPath(c.include, c.exclude), c.titles) << c.include.toStdString();
}

TEST_F(SavedQueries, ASavedSelectReturnsADetachedRecordset)
{
    add(QStringLiteral("a"), QStringLiteral("/m/a.mp3"));
    const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                                       {QStringLiteral("/m/a.mp3"), QStringLiteral("·")}, QStringLiteral("?"));
    // Closed before the first read, so the rows below must come from memory and not from a live
    // connection.
    ado::closeIdleDatabases();
    const ado::RecordsetPtr rows = r.recordset();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->State(), ado::adStateOpen);
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->Fields().Count(), 9);
    EXPECT_EQ(rows->Value(QStringLiteral("path")), QVariant(QStringLiteral("/m/a.mp3")));
    // The file is free for others (no connection held).
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 1);
}

TEST_F(SavedQueries, FailuresNameTheQueryAndItsValues)
{
    struct Case { QString name; Parametros values; const char *reason; };
    // A saved query is a row holding a name and its SQL, so a test can add one with a plain
    // INSERT. The call after it passes a bare string, which is the form that works for a single
    // parameter.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO SavedQueries VALUES ('OneList', 'SELECT * FROM Lists WHERE List_Name = ?1')"));
    ADO.ExecuteSQL(QStringLiteral("OneList"), SQLStored | SQLSelect, QStringLiteral("a"), QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // Each reason is the error text, then "\r\t", then the query written as a call with its
    // values, as in NoSuchQuery(a, 2). In the last case the list itself is taken as the one value,
    // and a list cannot be stored.
    const Case cases[] = {
        {QStringLiteral("NoSuchQuery"), QVariantList{QStringLiteral("a"), 2},
         "Error: Cannot find the input table or query 'NoSuchQuery'.\r\tNoSuchQuery(a, 2)"},
        {QStringLiteral("SEL_ByPath"), QStringLiteral("only one"),
         "Error: No value given for one or more required parameters.\r\tSEL_ByPath(only one)"},
        // One value in an array is not one value.
        {QStringLiteral("OneList"), QVariantList{QStringLiteral("a")},
         "Error: Parameter 1 has a value of a type that cannot be stored.\r\tOneList(a)"},
    };
    for (const Case &c : cases) {
        const SQLResult r = ADO.ExecuteSQL(c.name, SQLStored | SQLSelect, c.values, QStringLiteral("?"));
        EXPECT_FALSE(ADO.SQLSucceded);
        EXPECT_TRUE(r.IsNothing());
        EXPECT_EQ(ADO.Reason, QString::fromUtf8(c.reason));
    }
    QFile::remove(file);
    // An open connection could go on using the removed file on systems that allow that. Closing it
    // forces the next call to open the path again and fail.
    ado::closeIdleDatabases();
    ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert, mp3(QStringLiteral("a"), QStringLiteral("/a")),
                   QStringLiteral("?"));
    // Told as a plain statement tells it: start-up reads this reason.
    EXPECT_FALSE(ADO.SQLSucceded);
    // Unlike the reasons above, this one carries no query name or values; the name is still
    // available from ThisSQL().
    EXPECT_EQ(ADO.Reason, QStringLiteral("Not ValidDataBase"));
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("AddMP3"));
}

TEST(EscapeLike, EscapesTheWildcardsAndItself)
{
    struct Case { const char *in, *out; };
    // The C++ literals double each backslash: "a\\_b\\%c" is a\_b\%c, and one backslash in the
    // input becomes two. Brackets and quotes pass unchanged, and empty text stays empty.
    const Case cases[] = {
        {"/m/a.mp3", "/m/a.mp3"},
        {"a_b%c", "a\\_b\\%c"},
        {"back\\slash", "back\\\\slash"},
        {"[x]'s", "[x]'s"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeLike(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
