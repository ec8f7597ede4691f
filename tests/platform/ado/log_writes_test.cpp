#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "platform/ado/log_writes.h"

namespace {

bool exec(sqlite3 *db, const QByteArray &sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

QByteArray firstValue(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    QByteArray value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

} // namespace

// The log is copied, without its index, while the writer still has it open
// and has checkpointed nothing: SQLite then rebuilds the index from the log
// alone, checking every frame's checksum, and a frame whose header or page
// went astray would end the log there and lose the commits after it.
TEST(LogWrites, ALogWrittenThroughTheLayerGivesBackEveryCommitToAPlainSQLite)
{
    const char *vfs = ado::logWritesVfs();
    ASSERT_NE(vfs, nullptr);
    struct Case {
        const char *what;
        int cachePages;      // the writer's page cache
        int singleCommits;   // rows added one per commit
        int bigRows;         // rows added in one transaction, then all changed in it
    };
    const Case cases[] = {
        {"one row per commit", 2000, 400, 0},
        // The transaction outgrows its cache: pages already in the log are
        // written again in place, and their checksums are put right at the
        // commit.
        {"a transaction larger than its page cache", 8, 0, 3000},
        {"both, one after the other", 8, 150, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("log.db")));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs), SQLITE_OK);
        ASSERT_EQ(firstValue(db, "PRAGMA journal_mode=WAL"), "wal");
        ASSERT_TRUE(exec(db, "PRAGMA wal_autocheckpoint=0; PRAGMA synchronous=NORMAL; PRAGMA cache_size="
                                 + QByteArray::number(c.cachePages)));
        ASSERT_TRUE(exec(db, "CREATE TABLE t (n INTEGER PRIMARY KEY, text TEXT); CREATE INDEX t_text ON t (text)"));
        qint64 expectedSum = 0;
        int n = 0;
        for (int i = 0; i < c.singleCommits; ++i, ++n) {
            ASSERT_TRUE(exec(db, "INSERT INTO t VALUES (" + QByteArray::number(n) + ", 'row " + QByteArray::number(n)
                                     + "')"));
            expectedSum += n;
        }
        if (c.bigRows > 0) {
            ASSERT_TRUE(exec(db, "BEGIN"));
            for (int i = 0; i < c.bigRows; ++i, ++n) {
                ASSERT_TRUE(exec(db, "INSERT INTO t VALUES (" + QByteArray::number(n) + ", '"
                                         + QByteArray(200, char('a' + i % 26)) + "')"));
                expectedSum += n;
            }
            ASSERT_TRUE(exec(db, "UPDATE t SET text = text || 'changed' WHERE n >= " + QByteArray::number(c.singleCommits)));
            ASSERT_TRUE(exec(db, "COMMIT"));
        }

        const QString copy = dir.filePath(QStringLiteral("copy"));
        ASSERT_TRUE(QDir().mkpath(copy));
        ASSERT_GT(QFile(dir.filePath(QStringLiteral("log.db-wal"))).size(), 32);
        for (const char *suffix : {"", "-wal"}) {
            ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("log.db") + QLatin1String(suffix)),
                                    copy + QStringLiteral("/log.db") + QLatin1String(suffix)));
        }
        sqlite3 *plain = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy + QStringLiteral("/log.db")).constData(), &plain,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(firstValue(plain, "SELECT count(*) FROM t"), QByteArray::number(n));
        EXPECT_EQ(firstValue(plain, "SELECT total(n) FROM t"), QByteArray::number(expectedSum) + ".0");
        EXPECT_EQ(firstValue(plain, "SELECT count(*) FROM t WHERE text LIKE '%changed'"),
                  QByteArray::number(c.bigRows));
        EXPECT_EQ(firstValue(plain, "PRAGMA integrity_check"), "ok");
        sqlite3_close(plain);
        sqlite3_close(db);
    }
}
