#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sqlite3.h>

#include "platform/ado/textrules.h"
#include "platform/ado/walvfs.h"
#include "support/catalogue_fixture.h"
#include "support/temp_home.h"

using namespace ado;
using testing_support::TempHome;

namespace {

bool exec(sqlite3 *db, const QByteArray &sql)
{
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

// Another program finds only what the log holds on disk: a copy of the file
// and its log, taken while the writer is still open (as after a crash), is
// recovered by checking every frame header. A header held back and never
// written would end the log early and lose the rows after it.
TEST(WalVfs, EveryCommittedFrameReachesTheLogWithItsHeader)
{
    ASSERT_NE(walVfs(), nullptr);
    struct Case {
        const char *name;
        bool oneTransaction; // a small page cache spills pages to the log and then
                             // rewrites them, with their headers, in one transaction
    };
    for (const Case c : {Case{"row by row", false}, Case{"pages rewritten", true}}) {
        TempHome home;
        const QString file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, walVfs()),
                  SQLITE_OK);
        ASSERT_EQ(installTextRules(db), SQLITE_OK);
        // Everything stays in the log.
        ASSERT_TRUE(exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"));
        if (c.oneTransaction) {
            ASSERT_TRUE(exec(db, "PRAGMA cache_size=2; BEGIN;"));
        }
        constexpr int kRows = 400;
        for (int i = 0; i < kRows; ++i) {
            const QByteArray n = QByteArray::number((i * 7919) % kRows);
            ASSERT_TRUE(exec(db, "INSERT INTO MP3s (Title, Lyrics, Path) VALUES ('Song " + n + "', '"
                                     + QByteArray(300, 'x') + "', '/music/" + n + ".mp3')"))
                << c.name << ": " << sqlite3_errmsg(db);
            if (c.oneTransaction) { // the same pages again, after they went to the log
                ASSERT_TRUE(exec(db, "UPDATE MP3s SET Year = '" + n + "' WHERE rowid % 7 = 0"));
            }
        }
        if (c.oneTransaction) {
            ASSERT_TRUE(exec(db, "COMMIT;"));
        }

        const QString copy = home.path() + QStringLiteral("/copy/MP3s.mdb");
        QDir().mkpath(home.path() + QStringLiteral("/copy"));
        ASSERT_TRUE(QFile::copy(file, copy));
        ASSERT_TRUE(QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
        EXPECT_EQ(testing_support::valueFromOutside(copy, QStringLiteral("SELECT count(*) FROM MP3s")), kRows)
            << c.name;
        EXPECT_EQ(testing_support::valueFromOutside(
                      copy, QStringLiteral("SELECT integrity_check = 'ok' FROM pragma_integrity_check")),
                  1)
            << c.name;
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
        EXPECT_EQ(testing_support::valueFromOutside(file, QStringLiteral("SELECT count(*) FROM MP3s")), kRows)
            << c.name;
    }
}
