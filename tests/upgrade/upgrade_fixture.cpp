/*
 * Gives the upgrade tests their catalogues and lets them look at the results over SQLite
 * connections of their own, apart from the upgrade being tested. Each SQL helper opens the file,
 * does its work and closes it again, so no lock stays behind between calls. OtherProgram and
 * tryToWrite start the helper program as a separate process, because locks between programs can
 * only be tried with a real second one. The UpgradeTest methods build on these: prepare the files,
 * run the upgrade, then read rows back as text.
 */
#include "upgrade_fixture.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "platform/ado/textrules.h"
#include "support/catalogue_fixture.h"

namespace upgrade_testing {
namespace {

// Returns null after recording a test failure; otherwise the caller owns the connection and must
// close it.
sqlite3 *openOutside(const QString &file, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK
        || ado::installTextRules(db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.toStdString() << ": " << sqlite3_errmsg(db);
        // SQLite usually hands out a connection even when opening fails, so it is closed here too,
        // after its message has been read.
        sqlite3_close(db);
        return nullptr;
    }
    // Waits up to two seconds for a lock held by another process before giving up.
    sqlite3_busy_timeout(db, 2000);
    // A function no program of the suite has: what uses it can be made here
    // and not read there.
    sqlite3_create_function(db, "test_only", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 1); }, nullptr,
                            nullptr);
    return db;
}

} // namespace

bool sqlRun(const QString &file, const QString &sql)
{
    // Creates the file when it is missing, which sqlRows does not do: reading a catalogue that is
    // not there is a failure.
    sqlite3 *db = openOutside(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return false;
    char *message = nullptr;
    // One transaction: one sync for the whole script.
    const QByteArray script = "BEGIN;" + sql.toUtf8() + ";COMMIT;";
    // Execution stops at the first error and so does not reach COMMIT; closing the connection then
    // rolls everything back. A script must not open a transaction of its own, as they do not nest.
    const bool ok = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        ADD_FAILURE() << sql.toStdString() << ": " << (message ? message : "?");
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

QList<QVariantList> sqlRows(const QString &file, const QString &sql)
{
    QList<QVariantList> rows;
    sqlite3 *db = openOutside(file);
    if (!db)
        return rows;
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(s) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // NULL becomes an invalid QVariant, which keeps it apart from an empty text. Types
                // other than NULL and integer are read as text.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER: row << qlonglong(sqlite3_column_int64(s, c)); break;
                default:
                    row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                             sqlite3_column_bytes(s, c));
                }
            }
            rows << row;
        }
    }
    // The statement has to go before the connection, which cannot close while one is open. After a
    // failed prepare it is null, which is allowed.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

QVariant sqlValue(const QString &file, const QString &sql)
{
    const QList<QVariantList> rows = sqlRows(file, sql);
    // An invalid value can mean either that there was no row or that the value is NULL.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList folderFiles(const QString &folder)
{
    // Hidden files are included, so leftovers beside a catalogue are seen as well.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString makeOldCatalogue(const QString &file, const OldCatalogue &shape)
{
    // The extra column comes last when asked for. Without it the placeholder is replaced by
    // nothing.
    QString sql = QStringLiteral("CREATE TABLE MP3s (Title TEXT, Artist TEXT, Album TEXT, Year TEXT, Comment TEXT, "
                                 "Genre TEXT, Lyrics TEXT, Path TEXT, Disk_Label TEXT%1);")
                      .arg(shape.duplicatedEntry ? QStringLiteral(", DuplicatedEntry SMALLINT") : QString());
    if (shape.lists)
        sql += QStringLiteral("CREATE TABLE Lists (List_Name TEXT, List_Path TEXT);");
    sql += QStringLiteral("CREATE TABLE Validations (Version TEXT, URL2Check TEXT);"
                          "INSERT INTO Validations VALUES ('1.0.2', 'http://old.example.org/');");
    EXPECT_TRUE(sqlRun(file, sql));
    return file;
}

OtherProgram::OtherProgram(const QString &file)
{
    process_.start(QStringLiteral(HOLD_DATABASE), {file, QStringLiteral("hold")});
    // The helper says "ready" only once it has opened and read the catalogue, so the file is in
    // use from here on. Any other first line, or ten seconds of silence, leaves `ready_` false.
    ready_ = process_.waitForReadyRead(10000) && process_.readLine().trimmed() == "ready";
}

OtherProgram::~OtherProgram()
{
    quit();
}

void OtherProgram::quit()
{
    // Makes a second call harmless, as when a test has already quit and the destructor follows.
    if (process_.state() == QProcess::NotRunning)
        return;
    // The end of its input is the helper's signal to close the database and leave. It is killed
    // only if that takes over ten seconds, and the last wait then collects it.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished(10000);
}

QString tryToWrite(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral(HOLD_DATABASE), {file, QStringLiteral("write")});
    if (!p.waitForFinished(10000))
        return QStringLiteral("did not end");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void UpgradeTest::SetUp()
{
    // An empty answer means that the catalogue could not be made. A fatal failure here keeps the
    // test body from running.
    ASSERT_FALSE(testing_support::freshCatalogue(home, QStringLiteral("To Upgrade.mdb"),
                                                 QStringLiteral("To Upgrade.mdb"))
                     .isEmpty());
}

void UpgradeTest::makeCurrentCatalogue()
{
    ASSERT_FALSE(testing_support::freshCatalogue(home).isEmpty());
    // Other tests count on these rows: five songs plus 40 added give 45, two lists plus 40 give
    // 42. The IDs have gaps, one CD has no songs, and NULLs, empty texts and quotes occur, so
    // careless copying would show.
    ASSERT_TRUE(sqlRun(catalogue(), QStringLiteral(
        "INSERT INTO CDs (ID, CDLabel, CDDescription) VALUES (5, 'ROCK_1', 'Rock one'), (9, 'JAZZ', 'Jazz''s best'),"
        " (12, 'EMPTY', 'Nothing on it');"
        "INSERT INTO MP3s VALUES ('Song A', 'Artist A', 'Album', '2001', 'c', 'Rock', 'la la', '/m/a.mp3', NULL);"
        "INSERT INTO MP3s VALUES ('Song B', 'O''Brien', 'Album', '1999', '', 'Jazz', NULL, '/cd/b.mp3', 9);"
        "INSERT INTO MP3s VALUES ('Song C', 'Artist C', NULL, '', '', '', '', '/cd/c.mp3', 5);"
        "INSERT INTO MP3s VALUES ('Song D', 'Artist D', 'Other', '2020', 'x', 'Pop', '', '/cd/d.mp3', 5);"
        "INSERT INTO MP3s VALUES ('Song E', 'Artist E', 'Other', '2020', 'x', 'Pop', '', '/m/e.mp3', NULL);"
        "INSERT INTO Lists VALUES ('Mine', '/lists/mine.m3u'), ('Rock''n''roll', '/lists/rock''n''roll.m3u');")));
}

UpgradeRun::End UpgradeTest::runUpgrade(UpgradeSteps &steps)
{
    UpgradeRun run(view, QStringLiteral("1.6.31"), steps);
    return run.run();
}

QStringList UpgradeTest::rowsOf(const QString &file, const QString &sql) const
{
    QStringList out;
    for (const QVariantList &row : sqlRows(file, sql)) {
        QStringList cells;
        // A row of '/cd/b.mp3' and 9 becomes "/cd/b.mp3|9". NULL gets a mark of its own so that it
        // does not pass for an empty text.
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(u'|');
    }
    return out;
}

} // namespace upgrade_testing
