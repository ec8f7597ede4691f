// A catalogue that is sound but cannot be used now (another program holds it,
// this user may not write it) or that is no catalogue at all: each is told by
// its own reason, never as a damaged file, and is left as it was.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

#include "db_fixture.h"
#include "platform/files.h"
#include "support/full_disk.h"
#include "support/permission_checks.h"

namespace {

struct Outcome {
    bool succeeded = false;
    QString reason;
};

// Runs the probe program once per operation, all at once, and reads what
// each reported. `asOtherUser`: as the unprivileged user "nobody" when the
// tests run as root, who may write anything.
std::map<QString, Outcome> probe(const QStringList &operations, bool asOtherUser = false)
{
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const QString &operation : operations) {
        auto run = std::make_unique<QProcess>();
        QStringList arguments{operation};
        QString program = QStringLiteral(DB_PROBE);
        if (asOtherUser && ::geteuid() == 0) {
            arguments = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                    QStringLiteral("--clear-groups"), program}
                        + arguments;
            program = QStringLiteral("setpriv");
        }
        run->start(program, arguments);
        runs.push_back(std::move(run));
    }
    std::map<QString, Outcome> outcomes;
    for (auto &run : runs) {
        EXPECT_TRUE(run->waitForFinished(60000));
        EXPECT_EQ(run->exitCode(), 0) << run->readAllStandardError().toStdString();
        const QList<QByteArray> fields = run->readAllStandardOutput().trimmed().split('|');
        if (fields.size() != 3) {
            ADD_FAILURE() << "probe output: " << fields.join('|').toStdString();
            continue;
        }
        QString reason = QString::fromUtf8(fields[2]);
        reason.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\t"), QLatin1String("\t"));
        outcomes[QString::fromUtf8(fields[0])] = {fields[1] == "1", reason};
    }
    return outcomes;
}

QByteArray digestOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A handle of another program on `file` that runs `sql` and keeps what it took.
class Holder {
public:
    Holder(const QString &file, const char *sql)
    {
        ok_ = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
            && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder() { sqlite3_close_v2(db_); } // an open transaction is rolled back
    bool ok() const { return ok_; }

private:
    sqlite3 *db_ = nullptr;
    bool ok_ = false;
};

} // namespace

TEST_F(Catalogue, ALockedCatalogueSaysSoAndIsLeftAsItWas)
{
    const QStringList operations = {QStringLiteral("statement"), QStringLiteral("saved"), QStringLiteral("begin")};
    {
        // Another program holds the write lock past the busy timeout: reading
        // goes on, every write and every begin says the file is locked.
        Holder holder(file, "BEGIN IMMEDIATE; INSERT INTO Lists VALUES ('held', 'h')");
        ASSERT_TRUE(holder.ok());
        const auto outcomes = probe(operations + QStringList{QStringLiteral("select")});
        for (const QString &operation : operations) {
            SCOPED_TRACE(operation.toStdString());
            ASSERT_TRUE(outcomes.count(operation));
            EXPECT_FALSE(outcomes.at(operation).succeeded);
            EXPECT_TRUE(outcomes.at(operation).reason.startsWith(QStringLiteral("Error: database is locked")))
                << outcomes.at(operation).reason.toStdString();
        }
        EXPECT_EQ(outcomes.at(QStringLiteral("begin")).reason, QStringLiteral("Error: database is locked"));
        EXPECT_TRUE(outcomes.at(QStringLiteral("select")).succeeded) << outcomes.at(QStringLiteral("select")).reason.toStdString();
    }
    {
        // Another program holds the whole file: it cannot even be opened, and
        // a saved query tells it exactly as a plain statement does.
        Holder holder(file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO Lists VALUES ('held', 'h')");
        ASSERT_TRUE(holder.ok());
        const auto outcomes = probe({QStringLiteral("statement"), QStringLiteral("saved")});
        ASSERT_EQ(outcomes.size(), 2u);
        for (const auto &[operation, outcome] : outcomes) {
            EXPECT_FALSE(outcome.succeeded) << operation.toStdString();
            EXPECT_EQ(outcome.reason, QStringLiteral("Error: database is locked")) << operation.toStdString();
        }
    }
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Lists")), 0);
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM MP3s")), 0);
    // And once it is free, the work goes on.
    EXPECT_TRUE(probe({QStringLiteral("statement")}).at(QStringLiteral("statement")).succeeded);
}

TEST_F(Catalogue, ACatalogueThisUserCannotWriteSaysSoAndGainsNoLogFiles)
{
    ado::closeIdleDatabases();
    const QString folder = home.appFolder();
    const bool root = ::geteuid() == 0;
    // The other user must reach the folder.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadOther;
    const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                      | (root ? QFile::WriteOther : QFile::Permissions());
    const QFile::Permissions openFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                        | QFile::ExeOther | (root ? QFile::WriteOther : QFile::Permissions());
    const QFile::Permissions closedFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    struct Case {
        const char *what;
        QFile::Permissions file, folder;
        const char *because;
    };
    const Case cases[] = {
        {"a read-only file", readOnly, openFolder, "MP3s.mdb' cannot be written: Permission denied."},
        {"a read-only folder", writable, closedFolder, "cannot be written: Permission denied."},
    };
    const QByteArray before = digestOf(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::setPermissions(file, c.file);
        QFile::setPermissions(folder, c.folder);
        const auto outcomes = probe({QStringLiteral("select"), QStringLiteral("statement"), QStringLiteral("saved")}, true);
        QFile::setPermissions(folder, openFolder);
        QFile::setPermissions(file, writable);
        ASSERT_EQ(outcomes.size(), 3u);
        for (const auto &[operation, outcome] : outcomes) {
            EXPECT_FALSE(outcome.succeeded) << operation.toStdString();
            EXPECT_TRUE(outcome.reason.startsWith(QStringLiteral("Error: "))) << outcome.reason.toStdString();
            EXPECT_TRUE(outcome.reason.endsWith(QString::fromUtf8(c.because))) << outcome.reason.toStdString();
            // The saved query and the plain statement tell the same.
            EXPECT_EQ(outcome.reason, outcomes.begin()->second.reason);
        }
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
        EXPECT_EQ(digestOf(file), before);
    }
    // Writable again, nothing left behind stands in the way.
    ADO.ExecuteSQL(QStringLiteral("INSERT INTO Lists VALUES ('a', 'b')"), SQLInsert);
    EXPECT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A disk too full for the files SQLite keeps beside the catalogue, a disk
// that fails to write them, or a catalogue this user may not read: the
// catalogue is sound, so it is told by its reason, never as a damaged file,
// and without "Couldn't connect.".
TEST_F(Catalogue, ACatalogueTheDiskOrTheSystemKeepsFromBeingOpenedIsToldSoAndNotAsDamaged)
{
    enum class Keep { DiskFull, DiskFails, Unreadable };
    const struct {
        const char *what;
        Keep keep;
        const char *reason; // what the reason holds
    } cases[] = {
        {"a full disk", Keep::DiskFull, "No space left on device"},
        {"a disk that fails", Keep::DiskFails, "disk I/O error"},
        {"a file this user may not read", Keep::Unreadable, "cannot be read: Permission denied."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ado::closeIdleDatabases();
        ASSERT_FALSE(QFileInfo::exists(file + QStringLiteral("-shm")));
        {
            std::optional<testing_support::DatabaseDiskFills> disk;
            std::optional<testing_support::PermissionChecks> checks;
            if (c.keep == Keep::Unreadable) {
                ASSERT_TRUE(QFile::setPermissions(file, QFile::WriteOwner));
                checks.emplace(); // root too
                ASSERT_TRUE(checks->active());
            } else {
                disk.emplace(0, QString(), c.keep == Keep::DiskFull ? ENOSPC : EIO);
                ASSERT_TRUE(disk->active());
            }
            ADO.ExecuteSQL(QStringLiteral("SELECT count(*) FROM MP3s"), SQLSelect);
        }
        ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        EXPECT_FALSE(ADO.SQLSucceded);
        EXPECT_NE(ADO.Reason, QStringLiteral("Not ValidDataBase"));
        EXPECT_TRUE(ADO.Reason.contains(QLatin1String(c.reason))) << ADO.Reason.toStdString();
        if (c.keep == Keep::DiskFull) {
            EXPECT_TRUE(platform::reasonIsDiskFull(ADO.Reason)) << ADO.Reason.toStdString();
        }
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        ado::closeIdleDatabases();
        ADO.ExecuteSQL(QStringLiteral("SELECT count(*) FROM MP3s"), SQLSelect);
        EXPECT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    }
}

TEST_F(Catalogue, AForeignDatabaseTellsWhatItLacksAndIsLeftByteForByte)
{
    // An SQLite file of another program, in the rollback journal it chose.
    ado::closeIdleDatabases();
    QFile::remove(file);
    {
        Holder maker(file, "PRAGMA journal_mode=DELETE; CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('x')");
        ASSERT_TRUE(maker.ok());
    }
    const QByteArray before = digestOf(file);
    ADO.ExecuteSQL(QStringLiteral("SELECT * FROM MP3s"), SQLSelect);
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.Reason.startsWith(QStringLiteral("Error: no such table: MP3s"))) << ADO.Reason.toStdString();
    ADO.ExecuteSQL(QStringLiteral("AddMP3"), SQLStored | SQLInsert, QStringLiteral("x"), QStringLiteral("?"));
    EXPECT_FALSE(ADO.SQLSucceded);
    EXPECT_TRUE(ADO.Reason.startsWith(QStringLiteral("Error: no such table: SavedQueries"))) << ADO.Reason.toStdString();
    ado::closeIdleDatabases();
    EXPECT_EQ(digestOf(file), before);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
    EXPECT_EQ(outside(QStringLiteral("SELECT count(*) FROM Notes")), 1);
}

TEST_F(Catalogue, ACatalogueAToolSwitchedToAnotherJournalGetsItsSharedJournalBack)
{
    ado::closeIdleDatabases();
    {
        Holder tool(file, "PRAGMA journal_mode=DELETE");
        ASSERT_TRUE(tool.ok());
    }
    const SQLResult mode = ADO.ExecuteSQL(QStringLiteral("PRAGMA journal_mode"), SQLOther);
    ASSERT_TRUE(ADO.SQLSucceded) << ADO.Reason.toStdString();
    ASSERT_TRUE(mode.recordset());
    EXPECT_EQ(mode.recordset()->Value(0), QVariant(QStringLiteral("wal")));
}
