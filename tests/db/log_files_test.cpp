// The log files of the catalogue's WAL journal: a program that only reads a
// catalogue it cannot write leaves none behind, and a writer that meets log
// files it cannot use clears them when no program has the catalogue open,
// keeping every commit they hold, and leaves them when one has.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <thread>

#include "db_fixture.h"
#include "support/child_process.h"
#include "support/permission_checks.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWritable = QFile::ReadOwner | QFile::WriteOwner;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile::remove(path);
    QFile f(path);
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    f.close();
    return written && QFile::setPermissions(path, permissions);
}

class LogFiles : public Catalogue {
protected:
    QString wal() const { return file + u"-wal"_s; }
    QString shm() const { return file + u"-shm"_s; }
    bool logsBeside() const { return QFileInfo::exists(wal()) || QFileInfo::exists(shm()); }
    long long lists(const QString &name)
    {
        return outside(u"SELECT count(*) FROM Lists WHERE LIST_Name = '%1'"_s.arg(name));
    }
    // A statement of the program's writer; its reason when it failed.
    QString insertList(const QString &name)
    {
        ADO.ExecuteSQL(u"INSERT INTO Lists VALUES (?, ?)"_s, SQLInsert, {name, u"/%1.m3u"_s.arg(name)}, u"?"_s);
        return ADO.SQLSucceded ? QString() : ADO.Reason.isEmpty() ? u"(failed)"_s : ADO.Reason;
    }
};

} // namespace

TEST_F(LogFiles, AReaderOfACatalogueNoOneMayWriteLeavesNoLogFiles)
{
    ado::closeIdleDatabases();
    ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));
    ADOclass reader;
    SetADOFields(reader);
    reader.setReadOnly(true);
    const auto count = [&reader] {
        const ado::RecordsetPtr rows =
            reader.ExecuteSQL(u"SELECT count(*) FROM Lists"_s, SQLSelect).recordset();
        return reader.SQLSucceded && rows && !rows->Eof() ? rows->Value(0).toLongLong() : -1;
    };
    EXPECT_EQ(count(), 0) << reader.Reason.toStdString();
    EXPECT_FALSE(logsBeside());
    ado::closeIdleDatabases();
    EXPECT_FALSE(logsBeside());

    // Writable again: the writer is not refused, and the reader, still
    // running, sees what it wrote (kept in the writer's log meanwhile).
    ASSERT_TRUE(QFile::setPermissions(file, kWritable));
    EXPECT_EQ(insertList(u"after"_s), QString());
    EXPECT_EQ(count(), 1) << reader.Reason.toStdString();
}

TEST_F(LogFiles, LogFilesAWriterCannotUseAreClearedWhenNoProgramHasTheCatalogueOpen)
{
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    ado::closeIdleDatabases();

    // What a crash left in the log: a commit the file does not have yet (the
    // log as it was before the handle's close copied it into the file).
    const QByteArray before = bytesOf(file);
    sqlite3 *crashed = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &crashed), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(crashed, "PRAGMA wal_autocheckpoint=0; INSERT INTO Lists VALUES ('committed', '/c.m3u')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QByteArray log = bytesOf(wal());
    sqlite3_close_v2(crashed);
    ASSERT_FALSE(log.isEmpty());

    struct Case {
        const char *what;
        QByteArray log;   // null: no log file
        bool index;       // a shared-memory index beside it
        const char *kept; // the list the catalogue then holds, or none
    };
    const Case cases[] = {
        {"the empty log and index a reader of another user left", QByteArray(""), true, nullptr},
        {"an index alone", QByteArray(), true, nullptr},
        {"a log with a commit, left by a crash", log, true, "committed"},
        {"a log with a commit, without its index", log, false, "committed"},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ado::closeIdleDatabases();
        ASSERT_TRUE(writeFile(file, before, kWritable));
        if (!c.log.isNull())
            ASSERT_TRUE(writeFile(wal(), c.log, kReadOnly));
        if (c.index)
            ASSERT_TRUE(writeFile(shm(), QByteArray(32768, '\0'), kReadOnly));

        const QString name = u"mine %1"_s.arg(++round);
        EXPECT_EQ(insertList(name), QString());
        EXPECT_EQ(lists(name), 1);
        if (c.kept)
            EXPECT_EQ(lists(QString::fromLatin1(c.kept)), 1);
        EXPECT_EQ(outside(u"SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"_s), 0);
        ado::closeIdleDatabases();
        EXPECT_FALSE(logsBeside());
    }
    // Nothing else was left beside the catalogue.
    EXPECT_EQ(QDir(home.appFolder()).entryList({u".MP3s*"_s}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(LogFiles, LogFilesOfAProgramThatHasTheCatalogueOpenStay)
{
    testing_support::PermissionChecks checks;
    if (!checks.active())
        GTEST_SKIP() << "file modes cannot be made to count for this user";
    ado::closeIdleDatabases();
    // Another program reads the catalogue and keeps it open: its log files
    // are in use, whoever made them and whatever their mode.
    testing_support::ChildProcess other([this](const std::function<void()> &ready) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(db, "SELECT count(*) FROM MP3s", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        ready();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    });
    ASSERT_TRUE(other.waitReady(30000));
    ASSERT_TRUE(QFileInfo::exists(wal()) && QFileInfo::exists(shm()));
    ASSERT_TRUE(QFile::setPermissions(wal(), kReadOnly));
    ASSERT_TRUE(QFile::setPermissions(shm(), kReadOnly));
    const QByteArray index = bytesOf(shm());

    const QString reason = insertList(u"refused"_s);
    EXPECT_TRUE(reason.endsWith(u"MP3s.mdb-wal' cannot be written: Permission denied."_s)) << reason.toStdString();
    EXPECT_TRUE(QFileInfo::exists(wal()));
    EXPECT_EQ(bytesOf(shm()), index);
    other.kill();
    other.wait(10000);
}
