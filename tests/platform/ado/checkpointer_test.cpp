/*
 * Drives the Checkpointer with many small commits and checks that SQLite's write-ahead log starts
 * over instead of growing without end. The first test owns a raw handle and feeds the Checkpointer
 * from a WAL hook, once with a working helper and once without. The second goes through Connection
 * and its pool, and checks that closing the idle handle leaves no log behind. Both count the rows
 * from outside at the end, so a lost commit would show.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

#include "platform/ado/checkpointer.h"
#include "platform/ado/connection.h"
#include "platform/ado/textrules.h"
#include "support/catalogue_fixture.h"
#include "support/temp_home.h"

using namespace ado;
using testing_support::TempHome;

namespace {

// A writer that adds one row per statement, as the scan does, and remembers
// how long the log grew.
struct Writer {
    sqlite3 *db = nullptr;
    Checkpointer *checkpointer = nullptr;
    int longest = 0;   // frames
    int restarts = 0;  // times the log started over
    int last = 0;

    // SQLite calls this after each commit with the number of frames now in the log. A count below
    // the previous one means that the log was started over: 180 followed by 2 adds one restart. A
    // hook replaces SQLite's automatic checkpoints, so the log is kept short only through the call
    // to the Checkpointer.
    static int committed(void *self, sqlite3 *db, const char *, int frames)
    {
        auto *w = static_cast<Writer *>(self);
        if (frames < w->last)
            ++w->restarts;
        w->last = frames;
        w->longest = std::max(w->longest, frames);
        w->checkpointer->committed(db, frames);
        return SQLITE_OK;
    }
};

bool exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

TEST(Checkpointer, TheLogStartsOverAndStaysBoundedWhileRowsGoInOneByOne)
{
    // Small limits, so that a few thousand frames make many rounds. The
    // second helper cannot open its file: the writer then checkpoints itself.
    const CheckpointLimits limits{20, 200, 300};
    struct Case { bool helperOpens; };
    for (const Case c : {Case{true}, Case{false}}) {
        TempHome home;
        const QString file = testing_support::freshCatalogue(home);
        ASSERT_FALSE(file.isEmpty());
        const QByteArray native = QFile::encodeName(file);
        Writer w;
        ASSERT_EQ(sqlite3_open_v2(native.constData(), &w.db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(installTextRules(w.db), SQLITE_OK);
        ASSERT_TRUE(exec(w.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"));
        {
            // Lives in an inner scope, so that it is gone before w.db, which it works for, is
            // closed.
            Checkpointer checkpointer(c.helperOpens ? native : native + "-missing", limits);
            w.checkpointer = &checkpointer;
            sqlite3_wal_hook(w.db, &Writer::committed, &w);
            sqlite3_stmt *insert = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(w.db, "INSERT INTO MP3s (Title, Path) VALUES (?1, ?2)", -1, &insert, nullptr),
                      SQLITE_OK);
            constexpr int kRows = 1500;
            // 7919 shares no factor with 1500, so each path occurs once: the first are 0, 419,
            // 838. Each insert is a commit of its own and calls the hook.
            for (int i = 0; i < kRows; ++i) {
                // Paths out of order, so that the index takes them all over its pages.
                const QByteArray path = QByteArray("/music/") + QByteArray::number((i * 7919) % kRows) + ".mp3";
                sqlite3_bind_text(insert, 1, "Song", -1, SQLITE_STATIC);
                // path is gone at the end of the round while the binding outlasts sqlite3_reset(),
                // so SQLite must take a copy. The literal title needs none.
                sqlite3_bind_text(insert, 2, path.constData(), int(path.size()), SQLITE_TRANSIENT);
                ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(w.db);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            // The hook holds a pointer to the Checkpointer through w, so it is taken off before
            // the Checkpointer is destroyed.
            sqlite3_wal_hook(w.db, nullptr, nullptr);
        }
        EXPECT_GE(w.restarts, 5) << c.helperOpens;
        EXPECT_LE(w.longest, limits.cap + 20) << c.helperOpens; // one commit past the cap at most
        EXPECT_EQ(testing_support::valueFromOutside(file, QStringLiteral("SELECT count(*) FROM MP3s")), 1500);
        EXPECT_EQ(testing_support::valueFromOutside(
                      file, QStringLiteral("SELECT integrity_check = 'ok' FROM pragma_integrity_check")),
                  1);
        // SQLite removes the log when the last connection to the file closes. A helper still
        // connected would keep it there and fail the check below.
        EXPECT_EQ(sqlite3_close(w.db), SQLITE_OK);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal"))) << c.helperOpens;
    }
}

TEST(Checkpointer, ClosingThePooledHandleEndsTheHelperAndRemovesTheLog)
{
    TempHome home;
    const QString file = testing_support::freshCatalogue(home);
    ASSERT_FALSE(file.isEmpty());
    Connection conn;
    conn.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ASSERT_FALSE(conn.Open());
    // Past the point where the helper starts (1,000 frames).
    constexpr int kRows = 800;
    for (int i = 0; i < kRows; ++i)
        ASSERT_FALSE(conn.Execute(QStringLiteral("INSERT INTO MP3s (Title, Path) VALUES ('Song', ?)"),
                                  {QStringLiteral("/music/%1.mp3").arg((i * 7919) % kRows)}));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    // Close() only gives the handle back to the pool. closeIdleDatabases() is what really closes
    // it, and the helper's connection must end with it for the log to vanish.
    conn.Close();
    closeIdleDatabases();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_EQ(testing_support::valueFromOutside(file, QStringLiteral("SELECT count(*) FROM MP3s")), kRows);
}
