// The log files of the catalogue's WAL journal: a program that only reads a
// catalogue it cannot write leaves none behind, and a writer that meets log
// files it cannot use clears them when no program has the catalogue open,
// keeping every commit they hold, and leaves them when one has.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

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

// Another program that writes the catalogue, in a process of its own, step
// by step as the test tells it: told once, it adds `rows` rows in one commit
// and says so (ready), keeping the catalogue open, its commit still in its
// log; told again, it closes the catalogue and ends. It keeps this process's
// rights as they were when it was made.
class Writer {
public:
    Writer(const QString &file, int rows)
    {
        if (::pipe(go_) != 0)
            return;
        const QByteArray native = QFile::encodeName(file);
        child_.emplace([this, native, rows](const std::function<void()> &ready) {
            ::close(go_[1]);
            sqlite3 *db = nullptr;
            sqlite3_stmt *insert = nullptr;
            const bool written = told() && sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) == SQLITE_OK
                && sqlite3_prepare_v2(db,
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                      "INSERT INTO MP3s (Title, Path) SELECT 'Added ' || i, '/added/' || i || '.mp3' FROM n",
                                      -1, &insert, nullptr)
                    == SQLITE_OK
                && sqlite3_bind_int(insert, 1, rows) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_finalize(insert);
            if (!written)
                return 1;
            ready();
            const bool toldToEnd = told();
            return sqlite3_close(db) == SQLITE_OK && toldToEnd ? 0 : 2;
        });
        ::close(go_[0]);
        go_[0] = -1;
    }
    ~Writer()
    {
        if (go_[1] >= 0)
            ::close(go_[1]);
    }
    bool started() const { return child_ && child_->started(); }
    // Tells it to write, and waits until it has.
    bool write() { return tell() && child_->waitReady(30000); }
    // Tells it to close the catalogue, and waits until it has ended.
    bool end() { return tell() && child_->wait(30000) == 0; }

private:
    bool tell() { return child_ && ::write(go_[1], "g", 1) == 1; }
    bool told()
    {
        pollfd fd{go_[0], POLLIN, 0};
        char byte = 0;
        return ::poll(&fd, 1, 60000) == 1 && ::read(go_[0], &byte, 1) == 1;
    }
    int go_[2] = {-1, -1};
    std::optional<testing_support::ChildProcess> child_;
};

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

// A program that only reads a catalogue it cannot write reads it as it is on
// the disk when no writer is at work, yet others may write it meanwhile: the
// owner while another user reads, or root, whose writer ignores a mode of
// 0444. A reader held open across their writes sees each commit that was
// made before its statement began, reads a whole file as whole, and makes no
// file beside the catalogue.
TEST_F(LogFiles, AReaderThatCannotWriteSeesEveryCommitOfTheWritersAtWork)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a writer that the modes let in while they keep the reader out needs root";
    struct Case {
        const char *what;
        // The reader kept out of the file and of its folder by the modes (as
        // another user would be), the writers let in as the owner.
        bool otherUser;
    };
    const Case cases[] = {
        {"another user reads while the owner writes", true},
        {"root reads and writes a file of mode 0444", false},
    };
    const QString folder = home.appFolder();
    const QFile::Permissions folderMode = QFile::permissions(folder);
    constexpr int kRows = 2000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ado::closeIdleDatabases();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_EQ(testing_support::freshCatalogue(home), file);
        ASSERT_TRUE(testing_support::addRows(file, testing_support::numberedRows(kRows)));
        ado::closeIdleDatabases();
        ASSERT_FALSE(logsBeside());
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));
        if (c.otherUser)
            ASSERT_TRUE(QFile::setPermissions(folder, kReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        // One writer comes and goes between two statements of the reader; the
        // other is at work, its commit in its log, when the reader reads.
        Writer comesAndGoes(file, 3000);
        Writer atWork(file, 100);
        ASSERT_TRUE(comesAndGoes.started() && atWork.started());
        {
            std::optional<testing_support::PermissionChecks> checks;
            if (c.otherUser) {
                checks.emplace();
                ASSERT_TRUE(checks->active());
            }
            ado::Connection reader;
            reader.ConnectionString = u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_s + file;
            reader.Mode = ado::adModeRead;
            ASSERT_FALSE(reader.Open());
            const auto read = [&reader](const QString &sql) {
                ado::RecordsetPtr rows;
                const ado::Error error = reader.Execute(sql, {}, &rows);
                EXPECT_FALSE(error) << error.Description.toStdString();
                return error || !rows || rows->Eof() ? -1LL : rows->Value(0).toLongLong();
            };
            // The whole table is read, its pages kept, before the writers come.
            const QString count = u"SELECT count(*) FROM MP3s"_s;
            const QString scan = u"SELECT count(*) FROM (SELECT * FROM MP3s ORDER BY Title || Path)"_s;
            EXPECT_EQ(read(scan), kRows);
            EXPECT_FALSE(logsBeside());

            ASSERT_TRUE(comesAndGoes.write());
            ASSERT_TRUE(comesAndGoes.end());
            ASSERT_FALSE(logsBeside());
            EXPECT_EQ(read(count), kRows + 3000);
            EXPECT_EQ(read(scan), kRows + 3000);

            ASSERT_TRUE(atWork.write());
            ASSERT_TRUE(QFileInfo::exists(wal()));
            EXPECT_EQ(read(count), kRows + 3100);
            EXPECT_EQ(read(scan), kRows + 3100);
            reader.Close();

            // A reader that begins now, the commit still in the writer's log.
            ado::closeIdleDatabases();
            ADOclass fresh;
            SetADOFields(fresh);
            fresh.setReadOnly(true);
            const ado::RecordsetPtr rows = fresh.ExecuteSQL(count, SQLSelect).recordset();
            ASSERT_TRUE(fresh.SQLSucceded) << fresh.Reason.toStdString();
            ASSERT_TRUE(rows && !rows->Eof());
            EXPECT_EQ(rows->Value(0).toLongLong(), kRows + 3100);
            ado::closeIdleDatabases();
        }
        // The writer, the last to close, takes its log files with it: the
        // reader made none.
        ASSERT_TRUE(atWork.end());
        ASSERT_TRUE(QFile::setPermissions(folder, folderMode));
        ASSERT_TRUE(QFile::setPermissions(file, kWritable));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(outside(u"SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"_s), 0);
        EXPECT_EQ(outside(u"SELECT count(*) FROM MP3s"_s), kRows + 3100);
    }
}
