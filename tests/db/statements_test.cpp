// ExecuteSQL: kinds and results, values, reasons, the hourglass and yields.
#include <QCoreApplication>
#include <QDate>
#include <QTimer>

#include "db_fixture.h"

// Runs statements through ExecuteSQL and checks what it leaves behind: the returned SQLResult,
// SQLSucceded, Reason and the text in ThisSQL. The kind passed in chooses the shape of the result,
// while markers in the statement are paired with values that are bound to it and shown as literals
// in ThisSQL. SQLSucceded and Reason tell of the latest statement on the shared ADO object, so a
// test reads them before it runs another. What was really stored is read back with rowsOf or
// outside. The first cases cover the search for the kind in the text, where SELECT anywhere wins,
// even inside a quoted word.
TEST_F(Catalogue, TipoConsultaLooksForTheWordsInOrder)
{
    struct Case { const char *sql; int kind; };
    const Case cases[] = {
        {"SELECT * FROM MP3s", SQLSelect},
        {"select * from MP3s", SQLSelect},
        {"INSERT INTO [Lists To Print] SELECT * FROM MP3s", SQLSelect},
        {"UPDATE MP3s SET Comment = 'selected'", SQLSelect},
        {"INSERT INTO Lists VALUES ('a', 'b')", SQLInsert},
        {"DELETE * FROM Lists", SQLDelete},
        {"UPDATE MP3s SET Title = 'x'", SQLUpdate},
        {"PRAGMA user_version", SQLOther},
        {"", SQLOther},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADOclass::TipoConsulta(QString::fromUtf8(c.sql)), c.kind) << c.sql;
}

TEST_F(Catalogue, TheResultFollowsTheKind)
{
    // The enum names the shape a result can take: a recordset, nothing, empty, true or the number
    // 0.
    struct Case { const char *sql; int kind; enum { Rows, Nothing, Empty, True, Zero } result; };
    const Case cases[] = {
        {"SELECT * FROM Lists", SQLSelect, Case::Rows},
        {"INSERT INTO Lists VALUES ('a', 'b')", SQLInsert, Case::Empty},
        {"DELETE * FROM Lists WHERE List_Name = 'x'", SQLDelete, Case::True},
        {"UPDATE Lists SET List_Path = 'c'", SQLUpdate, Case::True},
        {"PRAGMA user_version", SQLOther, Case::Rows},
        {"UPDATE Lists SET List_Path = 'd'", SQLOther, Case::Zero},
        {"SELECT * FROM Lists", 0, Case::Empty},
        {"SELECT * FROM Lists", SQLSelect | SQLDelete, Case::Rows},
        {"DELETE FROM Lists WHERE 0", SQLDelete | SQLOther, Case::True},
        {"INSERT INTO Lists SELECT * FROM Lists", SQLSelect, Case::Rows},
    };
    for (const Case &c : cases) {
        const SQLResult r = ADO.ExecuteSQL(QString::fromUtf8(c.sql), c.kind);
        EXPECT_TRUE(ADO.SQLSucceded) << c.sql << ADO.Reason.toStdString();
        EXPECT_TRUE(ADO.Reason.isEmpty());
        switch (c.result) {
        case Case::Rows: EXPECT_TRUE(r.recordset()) << c.sql; break;
        case Case::Nothing: EXPECT_TRUE(r.IsNothing()) << c.sql; break;
        case Case::Empty: EXPECT_TRUE(r.IsEmpty()) << c.sql; break;
        case Case::True: EXPECT_EQ(r.value(), QVariant(true)) << c.sql; break;
        case Case::Zero: EXPECT_EQ(r.value(), QVariant(0)) << c.sql; break;
        }
    }
    // An INSERT that takes its rows from a SELECT is kind 1 and yields an
    // unopened recordset; the rows are inserted all the same.
    EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists SELECT * FROM Lists"), SQLSelect).recordset()->State(),
              ado::adStateClosed);
    // The plain INSERT made one row, the copy in the last case doubled it to 2, and the copy just
    // above doubled it to 4.
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Lists")), 4);
}

TEST_F(Catalogue, SQLDetectWritesTheKindBack)
{
    // Passing the address lets ExecuteSQL replace SQLDetect by the kind it found.
    int kind = SQLDetect;
    const SQLResult r = ADO.ExecuteSQL(QStringLiteral("DELETE FROM Lists WHERE List_Name = ?"), &kind,
                                       QStringLiteral("x"), QStringLiteral("?"));
    EXPECT_EQ(kind, SQLDelete);
    // No row matched, as the table is empty. True means that the statement ran, not that it
    // deleted something.
    EXPECT_EQ(r.value(), QVariant(true));
    EXPECT_TRUE(ADO.SQLSucceded);
    // A second variable is needed, since the first now holds SQLDelete and would no longer ask for
    // detection.
    int select = SQLDetect;
    EXPECT_TRUE(ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Lists"), &select).recordset());
    EXPECT_EQ(select, SQLSelect);
}

TEST_F(Catalogue, AFailedStatementTellsWhyWithTheStatementAsItRan)
{
    // One value has an apostrophe and one is a number, so the text below shows both forms: 'it''s'
    // doubled and in quotes, 2.5 bare.
    const SQLResult r = ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Nowhere WHERE a = ? AND b = ?"), SQLSelect,
                                       {QStringLiteral("it's"), 2.5}, QStringLiteral("?"));
    EXPECT_FALSE(ADO.SQLSucceded);
    // The reason is "Error: ", the message of the database, a carriage return with a tab, and then
    // the statement with its values filled in.
    EXPECT_EQ(ADO.Reason, QStringLiteral("Error: no such table: Nowhere\r\tSELECT * FROM Nowhere WHERE a = 'it''s' AND b = 2.5"));
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("SELECT * FROM Nowhere WHERE a = 'it''s' AND b = 2.5"));
    // A failed SELECT still yields a recordset, a closed one, so a caller can ask for its State
    // without first testing for null.
    EXPECT_EQ(r.recordset()->State(), ado::adStateClosed);
    EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("DELETE FROM Nowhere"), SQLDelete).value(), QVariant(false));
    // An INSERT returns an empty result whether it worked or not, so SQLSucceded is the one way to
    // tell. The same goes for SQLOther below, whose 0 also stands for a statement that ran and had
    // no rows.
    EXPECT_TRUE(ADO.ExecuteSQL(QStringLiteral("INSERT INTO Nowhere VALUES (1)"), SQLInsert).IsEmpty());
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("PRAGMA nonsense("), SQLOther).value(), QVariant(0));

    // The next statement that succeeds clears both.
    ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Lists"), SQLSelect);
    EXPECT_TRUE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QString());
    // A failed statement is reported through the two members alone; no message box was opened.
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(Catalogue, TextThatIsNotValidUnicodeIsRefusedNeverStoredChanged)
{
    // Half a surrogate pair has no UTF-8 form: stored, it would become "?".
    const QString broken = QStringLiteral("/m/a") + QChar(0xD800) + QStringLiteral(".mp3");
    // The check comes before the statement runs, and the message counts the values from 1.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('l', ?)"), SQLInsert, broken, QStringLiteral("?"));
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.Reason.startsWith(QStringLiteral("Error: Parameter 1 holds text that is not valid Unicode.")))
        << ADO.Reason.toStdString();
    // A saved query takes the same check: the path is the eighth of its ten values.
    ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert,
                   {QStringLiteral("t"), QString(), QString(), QString(), QString(), QString(), QString(), broken,
                    QStringLiteral("<NULL>"), 0},
                   QStringLiteral("?"));
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.Reason.startsWith(QStringLiteral("Error: Parameter 8 holds text that is not valid Unicode.")))
        << ADO.Reason.toStdString();
    // Both tables are still empty, so neither refused statement left a row with a changed path.
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Lists")), 0);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 0);
    // A whole pair is a character like any other.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('l', ?)"), SQLInsert, QStringLiteral("/m/\U0001F600.mp3"),
                   QStringLiteral("?"));
    EXPECT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // The character lies above U+FFFF and takes two QChars, so a check of single units would
    // wrongly refuse it.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT List_Path FROM Lists")), QStringLiteral("/m/\U0001F600.mp3"));
}

TEST_F(Catalogue, ValuesAreBoundAndShownAsLiterals)
{
    // For each value: how ThisSQL writes it, and what the column then holds.
    struct Case { Parametros values; const char *shown; const char *stored; };
    // A value on its own becomes text, in a list it keeps its type: 5 gives '5' or 5, true gives
    // 'True' or -1. An invalid QVariant in a list is 0, not NULL; for NULL pass ado::Null() or the
    // exact text <NULL>, as <null> in small letters is ordinary text. A date is shown between #
    // signs but stored as plain 2003-01-15.
    const Case cases[] = {
        // One value (not an array) is taken as its text.
        {QStringLiteral("O'Brien's"), "'O''Brien''s'", "O'Brien's"},
        {5, "'5'", "5"},
        {true, "'True'", "True"},
        {QVariantList{5}, "5", "5"},
        {QVariantList{true}, "-1", "-1"},
        {QVariantList{false}, "0", "0"},
        {QVariantList{2.5}, "2.5", "2.5"},
        {QVariantList{QVariant()}, "0", "0"},
        {QVariantList{QStringLiteral("<NULL>")}, "NULL", "NULL"},
        {QStringLiteral("<NULL>"), "NULL", "NULL"},
        {QVariantList{QStringLiteral("<null>")}, "'<null>'", "<null>"},
        {QVariantList{ado::Null()}, "NULL", "NULL"},
        {QVariantList{QDate(2003, 1, 15)}, "#2003-01-15#", "2003-01-15"},
        {QVariantList{QStringLiteral("x'); DELETE FROM MP3s; --")}, "'x''); DELETE FROM MP3s; --'",
         "x'); DELETE FROM MP3s; --"},
    };
    for (const Case &c : cases) {
        // The table is emptied in each round, so the read at the end sees just the row of this
        // case.
        ADO.ExecuteSQL(QStringLiteral("DELETE * FROM Lists"), SQLDelete);
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, 'p')"), SQLInsert, c.values, QStringLiteral("?"));
        ASSERT_TRUE(ADO.SQLSucceded) << c.shown << ADO.Reason.toStdString();
        // The literals are for display: the value itself is bound, which is why O'Brien's reads
        // back with single apostrophes although ThisSQL shows them doubled.
        EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("INSERT INTO Lists VALUES (") + QString::fromUtf8(c.shown)
                                     + QStringLiteral(", 'p')"));
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT List_Name FROM Lists")), QString::fromUtf8(c.stored)) << c.shown;
    }
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s WHERE 1")), 0);
}

TEST_F(Catalogue, MarkersAreFoundOnlyOutsideLiterals)
{
    // The first value ends in a question mark; a marker inside a quoted text,
    // a [name] or a #date# is no marker.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO [Lists] (List_Name, [List_Path]) VALUES (?, ?)"), SQLInsert,
                   {QStringLiteral("Why?"), QStringLiteral("/a?.m3u")}, QStringLiteral("?"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // Had the values been pasted in one after the other, the question mark of "Why?" would have
    // taken the second value.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM Lists")), QStringLiteral("Why?,/a?.m3u"));
    ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Lists WHERE List_Name <> '?' AND List_Path = ?"), SQLSelect,
                   QStringLiteral("/A?.M3U"), QStringLiteral("?"));
    // The single value goes to the second question mark, as the first one is quoted text. Only the
    // text matters here; List_Path compares exactly, so the capitals find no row.
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("SELECT * FROM Lists WHERE List_Name <> '?' AND List_Path = '/A?.M3U'"));

    // The tag-text marker: "?" is a common character there.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO CDs (CDLabel, CDDescription) VALUES(¹, ¹)"), SQLInsert,
                   {QStringLiteral("What?"), QStringLiteral("¹?")}, QStringLiteral("¹"));
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    // The second value starts with the marker itself and is stored whole, because values are not
    // searched for markers again.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT CDLabel, CDDescription FROM CDs")), QStringLiteral("What?,¹?"));
}

TEST_F(Catalogue, MarkersAndValuesThatDoNotPair)
{
    // A marker left over stays in the text, and the statement fails for the
    // value it lacks; values left over are dropped.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), SQLInsert, QStringLiteral("a"),
                   QStringLiteral("?"));
    // The one value went to the first marker. The second stays a parameter without a value, which
    // is refused instead of being stored as NULL.
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.Reason, QStringLiteral("Error: No value given for one or more required parameters.\r\t"
                                         "INSERT INTO Lists VALUES ('a', ?)"));
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), SQLInsert,
                   {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("?"));
    EXPECT_TRUE(ADO.SQLSucceded);
    // The third value has no marker and leaves no trace, neither in the text nor as an error.
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("INSERT INTO Lists VALUES ('a', 'b')"));
    // No marker text: the statement runs as written.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('?', 'x')"), SQLInsert, QStringLiteral("v"));
    EXPECT_TRUE(ADO.SQLSucceded);
    EXPECT_EQ(ADO.ThisSQL(), QStringLiteral("INSERT INTO Lists VALUES ('?', 'x')"));
    // Two of the three statements stored a row; the one that lacked a value stored none.
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Lists")), 2);
}

// A statement run again and again is taken apart once; each run still binds
// its own values, and a run with another marker or another number of values
// is taken apart anew.
TEST_F(Catalogue, EachRunOfAStatementBindsItsOwnValues)
{
    // Both texts use the marker "¹", which is no SQL parameter. If it is not replaced, the
    // statement cannot be parsed, and so the run fails.
    const QString two = QStringLiteral("INSERT INTO Lists VALUES (¹, ¹)");
    const QString one = QStringLiteral("INSERT INTO Lists VALUES (¹, 'one')");
    // The statement is held by reference, so the runs pass the very same string again and again.
    const struct {
        const QString &sql;
        Parametros values;
        const char *marker;
        bool succeeds;
        const char *shown;
    } runs[] = {
        {two, QVariantList{QStringLiteral("a"), QStringLiteral("b")}, "¹", true, "('a', 'b')"},
        {two, QVariantList{QStringLiteral("c"), QStringLiteral("<NULL>")}, "¹", true, "('c', NULL)"},
        // A marker left over is no SQL: the statement fails.
        {two, QVariantList{QStringLiteral("d")}, "¹", false, "('d', ¹)"},
        {two, QVariantList{QStringLiteral("e"), QStringLiteral("f")}, "¹", true, "('e', 'f')"},
        // Another marker: "¹" is no marker, and no SQL either.
        {two, QVariantList{QStringLiteral("g"), QStringLiteral("h")}, "?", false, "(¹, ¹)"},
        // One value is bound as its text; in a list, as itself.
        {one, QVariant(true), "¹", true, "('True', 'one')"},
        {one, QVariant(false), "¹", true, "('False', 'one')"},
        {one, QVariantList{true}, "¹", true, "(-1, 'one')"},
    };
    // The order is part of the test: the short list in the third run must not spoil the fourth,
    // and the switch to "?" must not use the markers found for "¹".
    for (const auto &r : runs) {
        SCOPED_TRACE(r.shown);
        ADO.ExecuteSQL(r.sql, SQLInsert, r.values, QString::fromUtf8(r.marker));
        EXPECT_EQ(ADO.SQLSucceded, r.succeeds) << ADO.Reason.toStdString();
        // Only the end is compared, as the start of the statement is the same in every run.
        EXPECT_TRUE(ADO.ThisSQL().endsWith(QString::fromUtf8(r.shown))) << ADO.ThisSQL().toStdString();
    }
    // The rowid order is the order of insertion. The rows of "d" and "g" are missing because those
    // runs failed, and the NULL is a real one, not the text that asked for it.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT List_Name, List_Path FROM Lists ORDER BY rowid")),
              QStringLiteral("a,b|c,NULL|e,f|True,one|False,one|-1,one"));
}

TEST_F(Catalogue, TheCallersValuesAreNeverChanged)
{
    // The apostrophe is what would give a change away: a value quoted in place would come back as
    // it''s.
    QVariantList values{QStringLiteral("it's"), QStringLiteral("b")};
    QVariant one = QStringLiteral("it's");
    // The second round stores what the first one left in the variables, so a changed value would
    // also show up in the table.
    for (int i = 0; i < 2; ++i) {
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, ?)"), SQLInsert, values, QStringLiteral("?"));
        ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES (?, 'one')"), SQLInsert, one, QStringLiteral("?"));
    }
    EXPECT_EQ(values.first(), QVariant(QStringLiteral("it's")));
    EXPECT_EQ(one, QVariant(QStringLiteral("it's")));
    // Four rows were stored, and DISTINCT folds them into one only if all the names are equal.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DISTINCT List_Name FROM Lists")), QStringLiteral("it's"));
}

TEST_F(Catalogue, JetStatementsRunAsWritten)
{
    testing_support::Mp3Row row;
    // Two equal rows are added, so that TOP 1 and DISTINCT below have something to cut down.
    ASSERT_TRUE(testing_support::addRows(file, {row, row}));
    // Uses three Jet habits at once: TOP 1 for the limit, a bare carriage return between the
    // lines, and text that matches in another case. Without the limit the answer would be Title
    // twice.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT TOP 1 Title\rFROM MP3s\rWHERE Path = '/music/Artist/Title.mp3' "
                                    "AND Artist = 'ARTIST'")),
              QStringLiteral("Title"));
    // Passed as SQLOther although detection would call it a select; the kind shapes the result and
    // does not keep the copy from running.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO [Lists To Print] SELECT * FROM MP3s"), SQLOther);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM [Lists To Print]")), 2);
    EXPECT_EQ(ADO.ExecuteSQL(QStringLiteral("DELETE * FROM [Lists To Print]"), SQLDelete).value(), QVariant(true));
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM [Lists To Print]")), 0);
    // LIKE takes % and ignores case, and True is understood as a constant.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DISTINCT Artist FROM MP3s WHERE Title LIKE 'TIT%' AND True")),
              QStringLiteral("Artist"));
}

TEST_F(Catalogue, TheHourglassShowsAndEventsRunBeforeAndAfterAStatement)
{
    int ran = 0;
    // Stays -1 if the timer does not run, so that this cannot be mistaken for a depth of 0.
    int busyWhenRun = -1;
    // A timer of 0 fires as soon as events are handled. The test runs no event loop of its own
    // here, so it can fire only inside ExecuteSQL.
    QTimer::singleShot(0, qApp, [&] {
        ++ran;
        busyWhenRun = dialogs.busyDepth();
    });
    ADO.ExecuteSQL(QStringLiteral("SELECT * FROM Lists"), SQLSelect);
    EXPECT_EQ(ran, 1);
    // The hourglass was already up when the event ran, so code called from such an event finds the
    // application busy.
    EXPECT_EQ(busyWhenRun, 1);
    // The depth is back to 0, so what ExecuteSQL raised it has lowered again.
    EXPECT_EQ(dialogs.busyDepth(), 0);

    // After the statement too: an event posted while it runs is handled
    // before ExecuteSQL returns (here the saved query's own yield).
    QTimer::singleShot(0, qApp, [&] { ++ran; });
    ADO.ExecuteSQL(QStringLiteral("SEL_ByPath"), SQLStored | SQLSelect,
                   {QStringLiteral("/x"), QStringLiteral("·")}, QStringLiteral("?"));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(dialogs.busyDepth(), 0);
}

TEST_F(Catalogue, AddDatoAndFormatParamWriteLiterals)
{
    // The type code and the size are given by the caller; a size applies to text.
    struct Case { QVariant value; int tipo; int size; const char *literal; };
    // A size of 3 keeps O'B, the first three characters, and the quotes are put around that. With
    // 0 or -1 the text stays whole. An invalid value given as a number becomes 0.
    const Case cases[] = {
        {QStringLiteral("O'Brien"), ado::vbString, 3, "'O'B'"},
        {QStringLiteral("O'Brien"), ado::vbString, 0, "'O'Brien'"},
        {QStringLiteral("O'Brien"), ado::vbString, -1, "'O'Brien'"},
        {true, ado::vbBoolean, 0, "-1"},
        {false, ado::vbBoolean, 0, "0"},
        {QDate(2003, 1, 15), ado::vbDate, 0, "#2003-01-15#"},
        {2.5, ado::vbDouble, 0, "2.5"},
        {-7, ado::vbLong, 0, "-7"},
        {QVariant(), ado::vbLong, 0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ADOclass::AddDato(c.value, c.tipo, c.size).toString(), QString::fromUtf8(c.literal)) << c.literal;

    // FormatParam gets no type code and goes by the type that the value carries.
    struct Param { QVariant value; const char *literal; };
    const Param params[] = {
        {QStringLiteral("<NULL>"), "NULL"},  {QStringLiteral("<Null>"), "'<Null>'"},
        {QStringLiteral("it's"), "'it''s'"}, {true, "-1"},
        {2.5, "2.5"},                        {QVariant(), "0"},
        {QDate(2003, 1, 15), "#2003-01-15#"}, {ado::Null(), "NULL"},
    };
    for (const Param &p : params)
        EXPECT_EQ(ADOclassPeer::FormatParam(p.value).toString(), QString::fromUtf8(p.literal)) << p.literal;
}

TEST_F(Catalogue, ADOExecuteQueryReadsATableOverTheCurrentConnection)
{
    EXPECT_EQ(ADO.ADOExecuteQuery(QStringLiteral("Validations")).value(), QVariant(0)); // no connection yet
    // Opening a transaction gives the object a connection that stays, which the reads below need.
    ASSERT_TRUE(ADO.BeginTrans());
    const SQLResult r = ADO.ADOExecuteQuery(QStringLiteral("Validations"));
    ASSERT_TRUE(r.recordset());
    EXPECT_EQ(r.recordset()->Value(QStringLiteral("Version")), QVariant(QStringLiteral("1.6.31")));
    // The bare table name is enough, blanks included. An empty table still gives a recordset, with
    // a count of 0.
    EXPECT_EQ(ADO.ADOExecuteQuery(QStringLiteral("Lists To Print")).recordset()->RecordCount(), 0);
    // An unknown table gives the same 0 as a missing connection, so the value alone does not tell
    // the two apart.
    EXPECT_EQ(ADO.ADOExecuteQuery(QStringLiteral("Nowhere")).value(), QVariant(0));
    EXPECT_TRUE(ADO.CommitTrans());
}
