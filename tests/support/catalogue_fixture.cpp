/*
 * Makes catalogue files for tests, fills them and reads them back. The path from the copying step
 * is what the other steps take, and it is empty when the copy failed. Rows go in through an ado
 * connection, while values are read back through a separate SQLite handle, so a test can check
 * what was really committed.
 */
#include "support/catalogue_fixture.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

#include "platform/ado/connection.h"
#include "platform/ado/textrules.h"
#include "support/temp_home.h"

namespace testing_support {

QString freshCatalogue(const TempHome &home, const QString &name, const QString &shipped)
{
    const QString target = home.appFolder() + QLatin1Char('/') + name;
    // QFile::copy does not overwrite, so a file left under this name would make it fail.
    QFile::remove(target);
    if (!QFile::copy(shippedFile(shipped), target))
        return {};
    // The copy takes over the permissions of the shipped file, which may be read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

bool addRows(const QString &file, const std::vector<Mp3Row> &rows)
{
    ado::Connection c;
    c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Error error = c.Open();
    if (!error)
        error = c.BeginTrans();
    // The first error ends the loop and skips the commit, so the rows before it are not committed
    // either.
    for (size_t i = 0; !error && i < rows.size(); ++i) {
        const Mp3Row &r = rows[i];
        // No columns are named, so the nine values must stand in the table's column order.
        error = c.Execute(QStringLiteral("INSERT INTO MP3s VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {r.Title, r.Artist, r.Album, r.Year, r.Comment, r.Genre, r.Lyrics, r.Path,
                           r.Disk_Label});
    }
    if (!error)
        error = c.CommitTrans();
    if (error)
        std::fprintf(stderr, "addRows: %s\n", qPrintable(error.Description));
    return !error;
}

long long valueFromOutside(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    long long value = -1;
    // The text rules are installed per handle, so this new one needs its own before the statement
    // is prepared.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && ado::installTextRules(db) == SQLITE_OK) {
        sqlite3_stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // SQLite wants the handle closed even after a failed open, and the statement finalized before
    // that.
    sqlite3_close(db);
    return value;
}

std::vector<Mp3Row> numberedRows(int count)
{
    std::vector<Mp3Row> rows;
    rows.reserve(size_t(count));
    // Ten songs share an artist: row 23 becomes /music/Artist 2/Song 23.mp3.
    for (int i = 0; i < count; ++i) {
        Mp3Row r;
        r.Artist = QStringLiteral("Artist %1").arg(i / 10);
        r.Title = QStringLiteral("Song %1").arg(i);
        r.Path = QStringLiteral("/music/%1/%2.mp3").arg(r.Artist, r.Title);
        rows.push_back(r);
    }
    return rows;
}

} // namespace testing_support
