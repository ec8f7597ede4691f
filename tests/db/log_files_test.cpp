// The log files of the catalogue's WAL journal: a program that only reads a
// catalogue it cannot write leaves none behind, and a writer that meets log
// files it cannot use clears them when no program has the catalogue open,
// keeping every commit they hold, and leaves them when one has.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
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

// Who reads a catalogue that only the writers may write.
struct ReaderCase {
    const char *what;
    // The reader kept out of the file and of its folder by the modes (as
    // another user would be), the writers let in as the owner.
    bool otherUser;
};
const ReaderCase kReaderCases[] = {
    {"another user reads while the owner writes", true},
    {"root reads and writes a file of mode 0444", false},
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
    // A fresh catalogue of `rows` whose file the modes let no one but root
    // write, nor, for `otherUser`, its folder (as another user's folder); the
    // files of the folder in `before`.
    void makeReadOnlyCatalogue(const std::vector<testing_support::Mp3Row> &rows, bool otherUser, QStringList *before)
    {
        ado::closeIdleDatabases();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_EQ(testing_support::freshCatalogue(home), file);
        ASSERT_TRUE(testing_support::addRows(file, rows));
        ado::closeIdleDatabases();
        ASSERT_FALSE(logsBeside());
        *before = QDir(home.appFolder()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_TRUE(QFile::setPermissions(file, kReadOnly));
        if (otherUser) {
            ASSERT_TRUE(QFile::setPermissions(home.appFolder(),
                                              kReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        }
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
    const QString folder = home.appFolder();
    const QFile::Permissions folderMode = QFile::permissions(folder);
    constexpr int kRows = 2000;
    for (const ReaderCase &c : kReaderCases) {
        SCOPED_TRACE(c.what);
        QStringList before;
        ASSERT_NO_FATAL_FAILURE(makeReadOnlyCatalogue(testing_support::numberedRows(kRows), c.otherUser, &before));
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

// A program that reads a catalogue it cannot write row by row (Listwright's
// listing, the tree of groupings) while another program writes it, commits
// and copies its log into the file: every read, row by row or at once, sees
// the catalogue whole, as it was at one commit, and ends; none is told the
// catalogue is damaged or read-only.
TEST_F(LogFiles, ReadsOfACatalogueThisUserCannotWriteBesideAWriterSeeItWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a writer that the modes let in while they keep the reader out needs root";
    const QString folder = home.appFolder();
    const QFile::Permissions folderMode = QFile::permissions(folder);
    constexpr int kRows = 3000;
    for (const ReaderCase &c : kReaderCases) {
        SCOPED_TRACE(c.what);
        std::vector<testing_support::Mp3Row> rows = testing_support::numberedRows(kRows);
        for (testing_support::Mp3Row &row : rows) {
            row.Comment = u"written 0"_s;
            row.Lyrics = QString(300, u'l'); // the rows spread over many pages
        }
        QStringList before;
        ASSERT_NO_FATAL_FAILURE(makeReadOnlyCatalogue(rows, c.otherUser, &before));

        // The writer gives every row a new comment in each commit and copies
        // its log into the file after it; it comes and goes, so that the
        // reader finds it at work at one statement and gone at the next.
        int stop[2];
        ASSERT_EQ(::pipe(stop), 0);
        const QByteArray native = QFile::encodeName(file);
        testing_support::ChildProcess writer([&](const std::function<void()> &ready) {
            ::close(stop[1]);
            for (int commit = 1, session = 0;; ++session) {
                pollfd told{stop[0], POLLIN, 0};
                const bool last = ::poll(&told, 1, 0) != 0;
                sqlite3 *db = nullptr;
                bool done = sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                         && sqlite3_busy_timeout(db, 5000) == SQLITE_OK;
                // Told to stop, it opens the catalogue once more when the
                // reader has ended, to close it last.
                for (int i = 0; done && i <= (last ? -1 : session % 3); ++i, ++commit) {
                    const QByteArray sql = "UPDATE MP3s SET Comment = 'written " + QByteArray::number(commit)
                                         + "'; PRAGMA wal_checkpoint;";
                    done = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
                }
                done = done && sqlite3_exec(db, "SELECT count(*) FROM MP3s", nullptr, nullptr, nullptr) == SQLITE_OK;
                if (sqlite3_close(db) != SQLITE_OK || !done)
                    return 1;
                if (last)
                    return 0;
                if (session == 0)
                    ready();
                std::this_thread::sleep_for(std::chrono::milliseconds(session % 4 * 5));
            }
        });
        ::close(stop[0]);
        ASSERT_TRUE(writer.waitReady(30000));

        QStringList failures;
        {
            std::optional<testing_support::PermissionChecks> checks;
            if (c.otherUser) {
                checks.emplace();
                ASSERT_TRUE(checks->active());
            }
            ADOclass reader;
            SetADOFields(reader);
            reader.setReadOnly(true);
            // In the catalogue's order, and sorted as Listwright lists it.
            const QString statements[] = {u"SELECT Comment FROM MP3s ORDER BY rowid"_s,
                                          u"SELECT Artist, Title, Comment FROM MP3s ORDER BY Artist, Title"_s};
            for (int round = 0; round < 25; ++round) {
                // Each round a program of its own, as each run of Listwright
                // is, started a moment after the one before ended.
                ado::closeIdleDatabases();
                std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 20));
                for (const QString &sql : statements) {
                    QSet<QString> comments;
                    int read = 0;
                    const bool ended = reader.ReadRows(sql, [&](const ado::FieldList &fields, const std::vector<QVariant> &row) {
                        comments.insert(row[size_t(fields.IndexOf(u"Comment"_s))].toString());
                        // Slow enough for the writer's commits to fall inside the read.
                        if (++read % 16 == 0)
                            std::this_thread::sleep_for(std::chrono::microseconds(50));
                        return true;
                    });
                    if (!ended)
                        failures << reader.Reason.section(u'\r', 0, 0);
                    else if (read != kRows || comments.size() != 1)
                        failures << u"%1 rows with %2 comments"_s.arg(read).arg(comments.size());
                }
                const ado::RecordsetPtr counted =
                    reader.ExecuteSQL(u"SELECT count(*), count(DISTINCT Comment) FROM MP3s"_s, SQLSelect).recordset();
                if (!reader.SQLSucceded || !counted || counted->Eof())
                    failures << reader.Reason.section(u'\r', 0, 0);
                else if (counted->Value(0).toInt() != kRows || counted->Value(1).toInt() != 1)
                    failures << u"counted %1 rows with %2 comments"_s.arg(counted->Value(0).toInt()).arg(counted->Value(1).toInt());
            }
            ado::closeIdleDatabases();
        }
        ASSERT_EQ(::write(stop[1], "s", 1), 1);
        ::close(stop[1]);
        EXPECT_EQ(writer.wait(30000), 0);
        failures.removeDuplicates();
        EXPECT_EQ(failures, QStringList());

        ASSERT_TRUE(QFile::setPermissions(folder, folderMode));
        ASSERT_TRUE(QFile::setPermissions(file, kWritable));
        // The reader made no file beside the catalogue; the writer, the last
        // to close, took its own with it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(outside(u"SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"_s), 0);
    }
}

// A writer that has just opened the catalogue sets up the log's index anew
// (the first to open it, it empties it, and rebuilds it at its first read):
// meanwhile the index tells nothing, and a reader that cannot write it cannot
// rebuild it. The reader waits for the writer, as for a lock, rather than
// say that it cannot write.
TEST_F(LogFiles, AReaderThatCannotWriteWaitsForTheIndexAWriterSetsUp)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a writer that the modes let in while they keep the reader out needs root";
    const QFile::Permissions folderMode = QFile::permissions(home.appFolder());
    QStringList before;
    ASSERT_NO_FATAL_FAILURE(makeReadOnlyCatalogue({}, true, &before));
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    // Made before the modes count for this thread: the writer is let in.
    testing_support::ChildProcess writer([&](const std::function<void()> &ready) {
        ::close(stop[1]);
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(db, "INSERT INTO Lists VALUES ('written', '/w.m3u')", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        ready();
        const auto told = [&] {
            pollfd in{stop[0], POLLIN, 0};
            char byte = 0;
            return ::poll(&in, 1, 30000) == 1 && ::read(stop[0], &byte, 1) == 1;
        };
        if (!told())
            return 2;
        // Its next read rebuilds the index.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (sqlite3_exec(db, "SELECT count(*) FROM Lists", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 3;
        const bool toldToEnd = told();
        return sqlite3_close(db) == SQLITE_OK && toldToEnd ? 0 : 4;
    });
    ::close(stop[0]);
    ASSERT_TRUE(writer.waitReady(30000));
    // The index's header as the writer's setting up leaves it for a moment.
    {
        QFile index(shm());
        ASSERT_TRUE(index.open(QIODevice::ReadWrite));
        ASSERT_EQ(index.write(QByteArray(136, '\0')), 136);
    }
    ASSERT_EQ(::write(stop[1], "r", 1), 1);
    {
        testing_support::PermissionChecks checks;
        ASSERT_TRUE(checks.active());
        ADOclass reader;
        SetADOFields(reader);
        reader.setReadOnly(true);
        long long streamed = 0;
        EXPECT_TRUE(reader.ReadRows(u"SELECT * FROM Lists"_s, [&](const ado::FieldList &, const std::vector<QVariant> &) {
            ++streamed;
            return true;
        })) << reader.Reason.toStdString();
        EXPECT_EQ(streamed, 1);
        ado::closeIdleDatabases();
    }
    ASSERT_EQ(::write(stop[1], "s", 1), 1);
    ::close(stop[1]);
    EXPECT_EQ(writer.wait(30000), 0);
    ASSERT_TRUE(QFile::setPermissions(home.appFolder(), folderMode));
    ASSERT_TRUE(QFile::setPermissions(file, kWritable));
    EXPECT_EQ(QDir(home.appFolder()).entryList(QDir::Files | QDir::Hidden), before);
}
