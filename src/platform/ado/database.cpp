#include "platform/ado/database.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringEncoder>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <vector>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ado/binding.h"
#include "platform/ado/log_writes.h"
#include "platform/ado/sqlite_locks.h"
#include "platform/ado/sqltext.h"
#include "platform/ado/textrules.h"
#include "platform/ado/variant.h"
#include "platform/disk_sync.h"
#include "platform/files.h"
#include "platform/leftovers.h"

namespace ado {
namespace {

// Other programs of the suite may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 5000;
// Texts with numbers written into them are each prepared once; keep the
// cache from growing without end.
constexpr qsizetype kMaxCachedStatements = 256;
// How many times at least a statement is read, from a file read as it is
// that others keep writing meanwhile, before the busy timeout may end it.
constexpr int kMinReads = 3;

// Device and inode of the file, and whether the handle is read-only.
using Identity = std::tuple<unsigned long long, unsigned long long, bool>;

QMutex poolMutex;
std::map<Identity, std::shared_ptr<Database>> &pool()
{
    static std::map<Identity, std::shared_ptr<Database>> entries;
    return entries;
}

// Paths looked up before, with the handle of the file each named. While the
// file's folder tells of no change to that name, the path still names that
// file, and opening a connection on it asks nothing of the disk: a scan opens
// one for every statement it runs.
using KnownPath = std::pair<QString, bool>; // the path, read-only
std::map<KnownPath, std::weak_ptr<Database>> &knownPaths()
{
    static std::map<KnownPath, std::weak_ptr<Database>> entries;
    return entries;
}

void forgetClosedPaths()
{
    std::erase_if(knownPaths(), [](const auto &entry) { return entry.second.expired(); });
}

Error generalFailure(const QString &description)
{
    return {kGeneralFailure, description};
}

// Whether the file at `native` begins as an SQLite database does; nullopt,
// with the system's cause in `cause`, when it cannot be read to tell.
std::optional<bool> hasSqliteHeader(const QByteArray &native, int *cause)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *cause = errno;
        return std::nullopt;
    }
    char header[16];
    ssize_t got = 0;
    do
        got = ::read(fd, header, sizeof header);
    while (got < 0 && errno == EINTR);
    *cause = errno;
    ::close(fd);
    // A shorter file, an empty one among them, is no database.
    if (got < 0)
        return std::nullopt;
    return got == ssize_t(sizeof header) && std::memcmp(header, "SQLite format 3", sizeof header) == 0;
}

// A file that cannot be looked at or read, for want of permission or for a
// fault of the disk (the system's `cause`): not told as a damaged one.
Error unreadable(const QString &path, int cause)
{
    return {cause == EACCES || cause == EPERM ? kNoPermission : kDiskError,
            QStringLiteral("'%1' cannot be read: %2.").arg(path, qt_error_string(cause))};
}

bool denied(const QByteArray &native, int mode)
{
    return ::faccessat(AT_FDCWD, native.constData(), mode, AT_EACCESS) != 0;
}

bool present(const QByteArray &native)
{
    struct stat st {};
    return ::lstat(native.constData(), &st) == 0;
}

// Why this user cannot write the database file at `path`, the log files
// beside it, or its folder, where the log files are made and removed; empty
// when all can be written. A handle opened without them would be read-only,
// and log files made for it would block writing later.
QString writeProblem(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    if (denied(file, R_OK | W_OK))
        return QStringLiteral("'%1' cannot be written: %2.").arg(path, qt_error_string(errno));
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray log = file + suffix;
        if (::access(log.constData(), F_OK) == 0 && denied(log, R_OK | W_OK))
            return QStringLiteral("'%1' cannot be written: %2.").arg(QFile::decodeName(log), qt_error_string(errno));
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (denied(QFile::encodeName(folder), W_OK | X_OK))
        return QStringLiteral("The folder '%1' cannot be written: %2.").arg(folder, qt_error_string(errno));
    return {};
}

// Whether the database at `path` may be written here: by this user (the
// file, its log files and its folder) and by anyone (some write permission).
bool writableHere(const QString &path, const struct stat &info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && writeProblem(path).isEmpty();
}

// A read-only handle on a database that cannot be written here: by this
// user (the file, or its folder, where the log files are made), or by anyone
// (no write permission at all). SQLite would make the WAL journal's log files
// beside it for the handle and could not remove them at its close, since a
// read-only handle never checkpoints: made by this user with the file's
// mode, they would stay there and refuse every writer once the file is
// writable again. When nothing is at work on the file (no log or journal
// beside it: a writer in WAL mode keeps its log there from its first read to
// its close, a writer of a rollback journal its journal while it writes), the
// file is read as it is on the disk, with no files made (and opened again
// before a statement when it was written meanwhile by someone whom the modes
// let in: see Database::stillAsItIs). SQLite then takes no lock and keeps no
// snapshot for it: each statement holds the readers' lock itself, and is
// read again when a writer that came meanwhile wrote into the file (see
// Database::readWhole and Database::stepOwn). Where a writer's log is there,
// the handle reads with it, as usual: its frames hold commits the file does
// not have yet, and SQLite keeps each statement on one commit.
bool readAsItIs(const QString &path, const struct stat &info)
{
    const QByteArray file = QFile::encodeName(path);
    return !writableHere(path, info) && !present(file + "-wal") && !present(file + "-journal");
}

// The name to open `path` by as a file read as it is: an address, its path
// percent-encoded, that asks SQLite to take the file as unchanging.
QByteArray unchangingFileAddress(const QByteArray &native)
{
    return "file:" + QByteArray(native).toPercentEncoding("/") + "?immutable=1";
}

// The kind of name (platform/leftovers.h) of a log's copy being made.
const QString kCopyKind = QStringLiteral("part");

// A log file beside the database that a writer cannot use: this user may not
// read and write it (a read-only handle of another user made it, or its
// mode was changed).
bool unusableLog(const QByteArray &log)
{
    return present(log) && denied(log, R_OK | W_OK);
}

// Gives the log `wal`, which holds frames, to this user: the same bytes in a
// file of this user's (with the database file's permissions, as SQLite gives
// its log files), renamed over it, so that SQLite can recover the commits it
// holds. False, with the log as it was, when any step fails.
bool adoptLog(const QByteArray &wal, mode_t mode)
{
    const QString log = QFile::decodeName(wal);
    const QString copy = platform::temporaryNameBeside(log, kCopyKind);
    QFile in(log);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool done = true;
    while (done && !in.atEnd()) {
        const QByteArray block = in.read(1024 * 1024);
        done = !block.isEmpty() && out.write(block) == block.size();
    }
    QString error;
    done = done && ::fchmod(out.handle(), mode & 0666) == 0 && platform::syncToDisk(out, error);
    out.close();
    done = done && platform::renameOver(copy, log, error);
    if (!done)
        QFile::remove(copy);
    return done;
}

// Clears the log files beside the database at `path` that a writer could not
// use (see unusableLog), when they are provably stale: left by no process
// that has the database open now.
//
// The proof is SQLite's own lock. Every connection that has a database open
// in WAL mode holds a shared lock on the database file from its first read
// until it closes (SQLite relies on this itself: the connection that closes
// last checkpoints and deletes the log only when it gets the exclusive lock),
// and a connection takes that shared lock before it opens either log file.
// So while this takes the exclusive lock, through SQLite (which keeps track
// of the locks of all the connections of this process on the file, so that
// none of them is lost), no process uses the log files, and none can begin
// to until the lock is let go; when it cannot be had, the files are in use
// and stay. Holding it:
// - the shared-memory index goes: it holds nothing SQLite cannot rebuild from
//   the log, which the next connection does when it finds none;
// - an empty log goes: it holds no commit;
// - a log with frames is never deleted: it may hold commits the database
//   file does not have yet, so it is made this user's (adoptLog) and SQLite
//   recovers them when the writer opens the database.
// Only a user who may write the file and its folder gets this far: others
// are refused anyway.
void clearStaleLogs(const QString &path, const struct stat &info)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray wal = file + "-wal";
    const QByteArray shm = file + "-shm";
    if (!unusableLog(wal) && !unusableLog(shm))
        return;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (denied(file, R_OK | W_OK) || denied(folder, W_OK | X_OK))
        return;
    sqlite3 *db = nullptr;
    // Opening reads nothing: no log file is looked at or made before the
    // lock is had.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_file *handle = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK && handle
            && handle->pMethods) {
            const sqlite3_io_methods &methods = *handle->pMethods;
            if (methods.xLock(handle, SQLITE_LOCK_SHARED) == SQLITE_OK
                && methods.xLock(handle, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK) {
                ::unlink(shm.constData());
                struct stat log {};
                if (::lstat(wal.constData(), &log) == 0 && S_ISREG(log.st_mode)) {
                    if (log.st_size == 0) {
                        ::unlink(wal.constData());
                    } else if (denied(wal, R_OK | W_OK)) {
                        // Copies of a writer killed while it made one.
                        const QFileInfo walInfo(QFile::decodeName(wal));
                        platform::removeLeftovers(walInfo.path(),
                                                  platform::temporaryNamePattern(walInfo.fileName(), kCopyKind));
                        adoptLog(wal, info.st_mode);
                    }
                }
            }
            methods.xUnlock(handle, SQLITE_LOCK_NONE);
        }
    }
    sqlite3_close_v2(db);
}

// Whether SQLite's result `code` on a handle that cannot write tells of a
// writer elsewhere at a step that such a handle can only wait out, where a
// handle that can write would have done the step itself: the log's index
// not set up yet for readers (no mark of a commit to read up to), or being
// rebuilt; or the log gone between the look for it and its opening. Each
// comes at the start of a read, before any row.
bool momentary(int code)
{
    return code == SQLITE_READONLY_CANTINIT || code == SQLITE_READONLY_RECOVERY || code == SQLITE_READONLY_DIRECTORY;
}

// SQLite's words for a failure of result `code`, with the system's cause
// when it was a full disk or quota: SQLite tells some of those only as an
// I/O error. (The system's cause is kept from the last I/O failure only.)
QString withSystemCause(sqlite3 *db, int code, const QString &why)
{
    code &= 0xFF;
    if (!db || (code != SQLITE_IOERR && code != SQLITE_CANTOPEN))
        return why;
    const int cause = sqlite3_system_errno(db);
    if (cause != ENOSPC && cause != EDQUOT)
        return why;
    const QString system = qt_error_string(cause);
    return why.contains(system) ? why : why + QStringLiteral(" (") + system + u')';
}

// What a failed step of opening tells the caller: a lock or a permission
// problem as such; anything else means the file is not a usable database.
Error openFailure(sqlite3 *db, int rc, const QString &path)
{
    const int code = rc & 0xFF;
    const QString why = withSystemCause(db, code,
                                        QString::fromUtf8(db && (sqlite3_errcode(db) & 0xFF) == code
                                                              ? sqlite3_errmsg(db)
                                                              : sqlite3_errstr(rc)));
    // A full disk is no damage: the file cannot be used until there is room.
    if (code == SQLITE_FULL || platform::reasonIsDiskFull(why))
        return {kDiskFull, QStringLiteral("'%1' cannot be opened: %2.").arg(path, why)};
    // A writer elsewhere kept a handle that cannot write from reading past
    // the busy timeout, as a lock would.
    if (db && momentary(sqlite3_extended_errcode(db)))
        return {kFileInUse, QStringLiteral("database is locked")};
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {kFileInUse, why};
    // The disk or the system failed to read or write: no sign of damage.
    case SQLITE_IOERR: return {kDiskError, QStringLiteral("'%1' cannot be opened: %2.").arg(path, why)};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return {kReadOnly, QStringLiteral("'%1' cannot be opened for writing: %2.").arg(path, why)};
    default: return generalFailure(QStringLiteral("Unrecognized database format '%1'. (%2)").arg(path, why));
    }
}

// The first column of the first row of `sql`, as text; SQLite's result code.
int firstValue(sqlite3 *db, const char *sql, QByteArray *value)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *value = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            value->clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The page cache of each handle opened from now on, in KiB.
std::atomic<int> pageCacheKiB{65536};

// The handle's page cache. SQLite also lets a sort hold this much in memory
// before it writes sorted runs to temporary files.
int setPageCache(sqlite3 *db)
{
    const QByteArray pragma = "PRAGMA cache_size=-" + QByteArray::number(pageCacheKiB.load()) + ';';
    return sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr);
}

// Reads the file's schema and, for a catalogue, makes sure of the WAL journal
// that lets the programs use it at once (the file the build makes has it; a
// tool may have changed it). Any other database is left as it is: opening
// writes nothing to it.
int prepareFile(sqlite3 *db, Database::Access access)
{
    // A read-only handle takes the file as it is and writes nothing.
    if (access == Database::Access::ReadOnly)
        return setPageCache(db);
    QByteArray catalogue, mode;
    int rc = firstValue(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'MP3s' COLLATE NOCASE",
                        &catalogue);
    if (rc == SQLITE_OK && catalogue != "0")
        rc = firstValue(db, "PRAGMA journal_mode", &mode);
    if (rc == SQLITE_OK && catalogue != "0" && mode != "wal")
        rc = firstValue(db, "PRAGMA journal_mode=WAL", &mode);
    // NORMAL syncing is safe with WAL (a crash can lose the last commits,
    // never the file). The page cache (filled only as pages are read) holds
    // the whole of a catalogue of 100,000 files, some 25 MB, so lookups by
    // path stay as fast in a large catalogue as in a small one. Both belong
    // to this handle, not to the file.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = setPageCache(db);
    return rc;
}

bool onlyBlanks(const char *tail)
{
    for (; tail && *tail; ++tail) {
        if (*tail != ' ' && *tail != '\t' && *tail != '\r' && *tail != '\n' && *tail != ';')
            return false;
    }
    return true;
}

// The lock SQLite's readers hold on the database file (sqlite_locks.h),
// taken for as long as this lives by a reader that SQLite itself does not
// lock for: a writer of a rollback journal waits until it is let go, and a
// writer in WAL mode that closes meanwhile leaves its log as it is. Taken on
// the descriptor's own open file, so that it neither merges with nor is
// dropped by the locks SQLite takes for this process.
class ReadersLock {
public:
    ReadersLock(int fd, const QDeadlineTimer &deadline) : fd_(fd)
    {
        if (fd_ < 0)
            return;
        // A writer holds the file for one transaction, or a closing one
        // while it copies its log in.
        while (!set(F_RDLCK)) {
            const bool held = errno == EAGAIN || errno == EACCES;
            if (!held || deadline.hasExpired()) {
                // Where no lock can be had at all, the reads are checked all the same.
                busy_ = held;
                fd_ = -1;
                return;
            }
            QThread::msleep(2);
        }
    }
    ~ReadersLock()
    {
        if (fd_ >= 0)
            set(F_UNLCK);
    }
    ReadersLock(const ReadersLock &) = delete;
    ReadersLock &operator=(const ReadersLock &) = delete;

    // Whether a writer kept it from being taken until the deadline.
    bool busy() const { return busy_; }

private:
    bool set(short type)
    {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = kSharedFirst;
        lock.l_len = kSharedSize;
        return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
    }

    int fd_;
    bool busy_ = false;
};

} // namespace

std::shared_ptr<Database> Database::acquire(const QString &path, Error *error, Access access)
{
    *error = {};
    const bool readOnly = access == Access::ReadOnly;
    QMutexLocker lock(&poolMutex);
    const KnownPath key{path, readOnly};
    if (auto it = knownPaths().find(key); it != knownPaths().end()) {
        if (std::shared_ptr<Database> db = it->second.lock(); db && db->pathUnchanged() && db->stillAsItIs())
            return db;
        knownPaths().erase(it);
    }
    // The path is watched before it is looked at, so that no change can
    // fall between the two.
    auto remember = [&](const std::shared_ptr<Database> &db, const QByteArray &native) {
        if (db->watchPath(native)) {
            if (!db->watchedPath_.isNull() && db->watchedPath_ != path)
                knownPaths().erase({db->watchedPath_, readOnly});
            db->watchedPath_ = path;
            knownPaths()[key] = db;
        }
        return db;
    };

    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (path.isEmpty() || ::stat(native.constData(), &info) != 0) {
        const int cause = path.isEmpty() ? ENOENT : errno;
        if (cause == ENOENT || cause == ENOTDIR)
            *error = generalFailure(QStringLiteral("Could not find file '%1'.").arg(path));
        else
            *error = unreadable(path, cause);
        return nullptr;
    }
    const Identity id{info.st_dev, info.st_ino, readOnly};
    auto &entries = pool();
    if (auto it = entries.find(id); it != entries.end()) {
        if (it->second->stillAsItIs())
            return remember(it->second, native);
        // Its connections keep it until they close; new ones get a new handle.
        entries.erase(it);
    }

    int cause = 0;
    const std::optional<bool> sqlite = S_ISREG(info.st_mode) ? hasSqliteHeader(native, &cause) : false;
    if (!sqlite) {
        *error = unreadable(path, cause);
        return nullptr;
    }
    if (!*sqlite) {
        *error = generalFailure(QStringLiteral("Unrecognized database format '%1'.").arg(path));
        return nullptr;
    }
    // Log files a writer cannot use, of no living process, are cleared; then
    // read-write or not at all: checked before SQLite makes anything beside it.
    if (!readOnly && std::none_of(entries.begin(), entries.end(), [&](const auto &entry) {
            return std::get<0>(entry.first) == info.st_dev && std::get<1>(entry.first) == info.st_ino;
        }))
        clearStaleLogs(path, info);
    if (const QString problem = readOnly ? QString() : writeProblem(path); !problem.isEmpty()) {
        *error = {kReadOnly, problem};
        return nullptr;
    }
    std::shared_ptr<Database> db(new Database);
    db->path_ = path;
    db->device_ = info.st_dev;
    db->inode_ = info.st_ino;
    db->access_ = access;
    const int rc = db->openFileWaiting(native, info);
    if (rc != SQLITE_OK) {
        *error = openFailure(db->db_, rc, path);
        return nullptr; // the destructor closes the handle
    }
    if (!readOnly) {
        sqlite3_update_hook(db->db_, &Database::tableChanged, db.get());
        // In place of SQLite's automatic checkpoint.
        db->checkpointer_ = std::make_unique<Checkpointer>(native);
        sqlite3_wal_hook(db->db_, &Database::logWritten, db.get());
    }

    // Handles of files that were replaced or removed meanwhile are of no use.
    for (auto it = entries.begin(); it != entries.end();) {
        struct stat now {};
        const bool same = ::stat(QFile::encodeName(it->second->path_).constData(), &now) == 0
            && Identity(now.st_dev, now.st_ino, it->second->readOnly()) == it->first;
        if (!same && it->second.use_count() == 1)
            it = entries.erase(it);
        else
            ++it;
    }
    forgetClosedPaths();
    entries[id] = db;
    return remember(db, native);
}

void Database::closeIdle()
{
    QMutexLocker lock(&poolMutex);
    auto &entries = pool();
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.use_count() == 1)
            it = entries.erase(it);
        else
            ++it;
    }
    forgetClosedPaths();
}

void Database::setPageCache(int kib)
{
    pageCacheKiB = std::max(kib, 1);
}

bool Database::watchPath(const QByteArray &native)
{
    if (watch_ >= 0)
        ::close(watch_);
    watch_ = -1;
    const qsizetype slash = native.lastIndexOf('/');
    if (!native.startsWith('/') || slash + 1 >= native.size())
        return false;
    const QByteArray folder = slash == 0 ? QByteArray("/") : native.left(slash);
    // A link anywhere on the way could point elsewhere later without any
    // change in the folder watched.
    char real[PATH_MAX];
    if (!::realpath(folder.constData(), real) || folder != real)
        return false;
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0)
        return false;
    constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF
                                | IN_ONLYDIR;
    struct stat now {};
    if (::inotify_add_watch(watch_, folder.constData(), kChanges) < 0 || ::lstat(native.constData(), &now) != 0
        || !S_ISREG(now.st_mode) || now.st_dev != device_ || now.st_ino != inode_) {
        ::close(watch_);
        watch_ = -1;
        return false;
    }
    name_ = native.mid(slash + 1);
    return true;
}

namespace {

std::array<long long, 3> seenOf(const struct stat &info)
{
    return {info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec,
            info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec};
}

} // namespace

int Database::openFile(const QByteArray &native, const struct stat &info)
{
    const bool readOnly = access_ == Access::ReadOnly;
    asItIs_ = readOnly && readAsItIs(path_, info);
    written_ = false;
    if (writes_ >= 0)
        ::close(writes_);
    writes_ = -1;
    if (readersLock_ >= 0)
        ::close(readersLock_);
    readersLock_ = -1;
    if (asItIs_) {
        // SQLite takes such a file as unchanging and keeps the pages it read
        // for as long as the handle lives; what a writer of another user, or
        // root, writes meanwhile is told here, so that the handle is opened
        // again before its next statement. Watched before anything is read,
        // so that no write falls between; a file that cannot be watched is
        // looked at (its size and times) before each statement instead.
        writes_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (writes_ >= 0 && ::inotify_add_watch(writes_, native.constData(), IN_MODIFY) < 0) {
            ::close(writes_);
            writes_ = -1;
        }
        seen_ = seenOf(info);
        // Another file under the name meanwhile would be locked in vain.
        struct stat opened {};
        readersLock_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (readersLock_ >= 0
            && (::fstat(readersLock_, &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino)) {
            ::close(readersLock_);
            readersLock_ = -1;
        }
    }
    // A read-only handle on a file this user may write, with its log files
    // and folder, is opened for writing and refuses every write itself: as
    // the last handle of the file to close it then copies the log into the
    // file and removes the log files, as any writer does, where a handle
    // opened read-only would leave them beside the file for good.
    const bool refusesWrites = readOnly && writableHere(path_, info);
    // Never created: a missing catalogue must not turn into an empty one. The
    // programs use a handle from one thread only.
    int rc = sqlite3_open_v2(asItIs_ ? unchangingFileAddress(native).constData() : native.constData(), &db_,
                             (readOnly && !refusesWrites ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE)
                                 | SQLITE_OPEN_NOMUTEX | (asItIs_ ? SQLITE_OPEN_URI : 0),
                             logWritesVfs());
    if (rc == SQLITE_OK && refusesWrites)
        rc = sqlite3_exec(db_, "PRAGMA query_only=1;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc == SQLITE_OK)
        rc = installTextRules(db_);
    if (rc == SQLITE_OK)
        rc = prepareFile(db_, access_);
    return rc;
}

int Database::openFileWaiting(const QByteArray &native, const struct stat &info)
{
    // Opening reads the file's schema: a read like any other.
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (int round = 1;; ++round) {
        const int rc = openFile(native, info);
        lastCode_ = rc == SQLITE_OK || !db_ ? rc : sqlite3_extended_errcode(db_);
        if (rc == SQLITE_OK || !passing(lastCode_) || deadline.hasExpired())
            return rc;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        QThread::msleep(std::min(1 << std::min(round, 6), 50));
    }
}

bool Database::passing(int code) const
{
    if (!readOnly())
        return false;
    // The writer's log, which made the handle read with it, gone before
    // SQLite opened it (with its index): opened again, the file is read as
    // it is.
    return momentary(code) || ((code & 0xFF) == SQLITE_CANTOPEN && !present(QFile::encodeName(path_) + "-wal"));
}

bool Database::writtenSince()
{
    if (!asItIs_ || written_)
        return written_;
    alignas(inotify_event) char buffer[4096];
    if (writes_ >= 0) {
        // Any event at all (a write, an overflow, the watch gone) counts.
        const ssize_t read = ::read(writes_, buffer, sizeof buffer);
        written_ = read > 0 || (read < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // Another file under the name, or none, leaves this one as it was.
    struct stat now {};
    written_ = written_
        || (::stat(QFile::encodeName(path_).constData(), &now) == 0 && now.st_dev == device_
            && now.st_ino == inode_ && seenOf(now) != seen_);
    return written_;
}

Error Database::reopen()
{
    const QByteArray native = QFile::encodeName(path_);
    struct stat info {};
    // Another file under the name since, or none: this handle keeps reading
    // its own, when it still has it open.
    if (::stat(native.constData(), &info) != 0 || info.st_dev != device_ || info.st_ino != inode_)
        return db_ ? Error() : generalFailure(QStringLiteral("Could not find file '%1'.").arg(path_));
    dropStatements();
    savedQueries_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    if (const int rc = openFileWaiting(native, info); rc != SQLITE_OK) {
        const Error error = openFailure(db_, rc, path_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return error;
    }
    return {};
}

bool Database::stillAsItIs()
{
    if (!asItIs_)
        return true;
    // The file became writable, or a writer is at work on it or has been:
    // its changes would not be seen, and pages kept from before would not
    // fit the pages it wrote.
    struct stat now {};
    return !writtenSince() && ::stat(QFile::encodeName(path_).constData(), &now) == 0 && readAsItIs(path_, now);
}

bool Database::pathUnchanged()
{
    if (watch_ < 0)
        return false;
    // The log files beside the file come and go; only events of the file's
    // own name count. A folder too busy to read in a few rounds is looked at
    // on the disk instead.
    alignas(inotify_event) char buffer[4096];
    for (int round = 0; round < 8; ++round) {
        const ssize_t read = ::read(watch_, buffer, sizeof buffer);
        if (read <= 0)
            return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= read;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if ((event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                || (event->len > 0 && qstrcmp(event->name, name_.constData()) == 0))
                return false;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
    return false;
}

Database::~Database()
{
    // The helper's handle goes first, so that closing the last one may
    // checkpoint and remove the log.
    checkpointer_.reset();
    dropStatements();
    if (db_)
        sqlite3_close_v2(db_);
    if (watch_ >= 0)
        ::close(watch_);
    if (writes_ >= 0)
        ::close(writes_);
    if (readersLock_ >= 0)
        ::close(readersLock_);
}

void Database::dropStatements()
{
    for (const Prepared &p : std::as_const(statements_))
        sqlite3_finalize(p.stmt);
    statements_.clear();
}

void Database::tableChanged(void *self, int, const char *, const char *table, long long)
{
    if (sqlite3_stricmp(table, "SavedQueries") == 0)
        static_cast<Database *>(self)->savedQueries_.clear();
}

int Database::logWritten(void *self, sqlite3 *db, const char *, int frames)
{
    static_cast<Database *>(self)->checkpointer_->committed(db, frames);
    return SQLITE_OK;
}

Error Database::failure(long number) const
{
    lastCode_ = sqlite3_extended_errcode(db_);
    return {number, withSystemCause(db_, sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)))};
}

bool Database::inTransaction() const
{
    return db_ && !sqlite3_get_autocommit(db_);
}

Error Database::exec(const char *sql)
{
    // Prepared once and kept like any statement: a scan begins and commits a
    // transaction for every file it adds.
    return execute(QLatin1StringView(sql), {}, nullptr);
}

sqlite3_stmt *Database::prepare(const QString &sql, Error *error)
{
    return prepareText(translateJet(sql).toUtf8(), error);
}

sqlite3_stmt *Database::prepareText(const QByteArray &text, Error *error)
{
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK) {
        *error = failure(kErrorsInCommand);
        return nullptr;
    }
    if (!stmt) {
        *error = {kErrorsInCommand, QStringLiteral("Invalid SQL statement.")};
        return nullptr;
    }
    if (!onlyBlanks(tail)) {
        sqlite3_finalize(stmt);
        *error = {kErrorsInCommand, QStringLiteral("Characters found after end of SQL statement.")};
        return nullptr;
    }
    return stmt;
}

Database::Prepared *Database::statement(const QString &sql, Error *error)
{
    if (auto it = statements_.find(sql); it != statements_.end())
        return &it.value();
    sqlite3_stmt *stmt = prepare(sql, error);
    if (!stmt)
        return nullptr;
    if (statements_.size() >= kMaxCachedStatements)
        dropStatements();
    return &statements_.insert(sql, Prepared{stmt, nullptr}).value();
}

Error Database::savedQuery(const QString &name, QString *sql)
{
    // Kept by the name as the caller spells it (the table's own lookup ignores
    // case): the scan asks for the same names for every file it meets.
    if (auto it = savedQueries_.constFind(name); it != savedQueries_.constEnd()) {
        *sql = it.value();
        return {};
    }
    RecordsetPtr found;
    if (const Error error = execute(QStringLiteral("SELECT SQL FROM SavedQueries WHERE Name = ?"), {name}, &found))
        return error;
    if (found->Eof())
        return {kNoSuchQuery, QStringLiteral("Cannot find the input table or query '%1'.").arg(name)};
    *sql = found->Value(0).toString();
    if (savedQueries_.size() >= kMaxCachedStatements)
        savedQueries_.clear();
    savedQueries_.insert(name, *sql);
    return {};
}

Error Database::execute(const QString &sql, const QVariantList &values, RecordsetPtr *rows)
{
    // A transaction's reads stay on what it began with; a statement run from
    // within another's rows goes with that one.
    if (inTransaction() || stepping_ > 0)
        return run(sql, values, rows);
    // Its rows reach the caller once it has ended.
    const bool handed = false;
    const Error error = readWhole([&] { return run(sql, values, rows); }, handed);
    // None of a read that did not end well.
    if (error && rows)
        *rows = std::make_shared<Recordset>();
    return error;
}

Error Database::readWhole(const std::function<Error()> &attempt, const bool &handed)
{
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (int round = 1;; ++round) {
        // A file read as it is, written since it was opened, is opened again
        // before the statement.
        if (!db_ || !stillAsItIs()) {
            if (const Error error = reopen())
                return error;
        }
        Error error;
        bool written = false;
        {
            const ReadersLock lock(asItIs_ ? readersLock_ : -1, deadline);
            if (lock.busy())
                return {kFileInUse, QStringLiteral("database is locked")};
            lastCode_ = 0;
            error = attempt();
            // A write while the statement read the file may have given it
            // pages of before and after the write, which need not fit.
            written = writtenSince();
        }
        const bool waitOut = error && passing(lastCode_);
        if (handed || (!written && !waitOut))
            return error;
        if (round >= kMinReads && deadline.hasExpired()) {
            if (written)
                return {kFileInUse, QStringLiteral("'%1' was written by another program all the while it was read.").arg(path_)};
            return {kFileInUse, QStringLiteral("database is locked")};
        }
        if (waitOut) {
            QThread::msleep(std::min(1 << std::min(round, 6), 50));
            // Opened again: what is beside the file now decides how it is read.
            if (const Error reopened = reopen())
                return reopened;
        }
    }
}

Error Database::stepWith(sqlite3_stmt *stmt, const QVariantList &values, const std::function<bool()> &row)
{
    const int wanted = sqlite3_bind_parameter_count(stmt);
    if (values.size() < wanted)
        return {kParameterMissing, QStringLiteral("No value given for one or more required parameters.")};
    // Declared before the binding and gone only after the bindings are
    // cleared, on every way out below.
    QVarLengthArray<QByteArray, 16> held(wanted);
    TextRoom texts(values, wanted);
    for (int i = 0; i < wanted; ++i) {
        if (const Bound bound = bind(stmt, i + 1, values[i], held[i], texts); bound != Bound::Ok) {
            sqlite3_clear_bindings(stmt);
            return {kErrorsInCommand, (bound == Bound::BadText
                                           ? QStringLiteral("Parameter %1 holds text that is not valid Unicode.")
                                           : QStringLiteral("Parameter %1 has a value of a type that cannot be stored."))
                                          .arg(i + 1)};
        }
    }
    Error error;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW && row()) {
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        error = failure(kErrorsInCommand);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return error;
}

Error Database::run(const QString &sql, const QVariantList &values, RecordsetPtr *rows)
{
    // An unopened recordset on every way out but a statement that yields columns.
    auto without = [rows](Error error) {
        if (rows)
            *rows = std::make_shared<Recordset>();
        return error;
    };
    Error error;
    Prepared *prepared = statement(sql, &error);
    if (!prepared)
        return without(error);
    sqlite3_stmt *stmt = prepared->stmt;
    const int columns = sqlite3_column_count(stmt);
    std::vector<QVariant> cells;
    error = stepWith(stmt, values, [&] {
        if (cells.empty())
            cells.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            cells.push_back(column(stmt, c));
        return true;
    });
    if (error || !rows || columns == 0)
        return without(error);
    if (!prepared->fields || prepared->fields->Count() != columns)
        prepared->fields = fieldsOf(stmt);
    *rows = std::make_shared<Recordset>(prepared->fields, std::move(cells));
    return {};
}

Error Database::stepOwn(const QString &sql, const QVariantList &values, const OwnRow &row)
{
    const QByteArray text = translateJet(sql).toUtf8();
    if (inTransaction() || stepping_ > 0)
        return stepRows(text, values, row, nullptr);
    bool handed = false;
    QByteArray table;
    std::shared_ptr<const FieldList> fields;
    const Error error = readWhole(
        [&]() -> Error {
            // SQLite keeps no snapshot of a file read as it is: a writer that
            // comes meanwhile may write into the file between two rows. The
            // rows are copied first, the file read in one step whose reads
            // are checked as a whole, and handed on from the copy.
            table.clear();
            if (asItIs_) {
                if (const Error copying = copyRows(text, values, &table, &fields); copying || !table.isEmpty())
                    return copying;
            }
            return stepRows(text, values, row, &handed);
        },
        handed);
    if (table.isEmpty())
        return error;
    if (error) {
        // The copy of a file that kept being written.
        dropCopy(table);
        return error;
    }
    return handCopiedRows(table, fields, row);
}

Error Database::stepRows(const QByteArray &text, const QVariantList &values, const OwnRow &row, bool *handed)
{
    // A statement of its own, not one of the cache: `row` may run statements
    // on this handle, the same text among them.
    Error error;
    sqlite3_stmt *stmt = prepareText(text, &error);
    return stmt ? handRows(stmt, values, fieldsOf(stmt), row, handed) : error;
}

Error Database::handRows(sqlite3_stmt *stmt, const QVariantList &values, const std::shared_ptr<const FieldList> &fields,
                         const OwnRow &row, bool *handed)
{
    const int columns = fields->Count();
    std::vector<QVariant> cells;
    ++stepping_;
    const Error error = stepWith(stmt, values, [&] {
        if (handed)
            *handed = true;
        cells.clear();
        cells.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            cells.push_back(column(stmt, c));
        return row(fields, cells);
    });
    --stepping_;
    sqlite3_finalize(stmt);
    return error;
}

Error Database::copyRows(const QByteArray &text, const QVariantList &values, QByteArray *table,
                         std::shared_ptr<const FieldList> *fields)
{
    Error error;
    sqlite3_stmt *stmt = prepareText(text, &error);
    if (!stmt)
        return error;
    *fields = fieldsOf(stmt);
    const int columns = sqlite3_column_count(stmt);
    const bool reads = columns > 0 && sqlite3_stmt_readonly(stmt);
    sqlite3_finalize(stmt);
    if (!reads)
        return {};
    // Columns without a type keep each value as it is.
    const QByteArray name = "tunekit_rows_" + QByteArray::number(++copies_);
    QByteArray create = "CREATE TEMP TABLE " + name + " (";
    for (int c = 0; c < columns; ++c)
        create += (c ? ", c" : "c") + QByteArray::number(c);
    create += ')';
    // Where no temporary database can be had, the rows are read as before.
    if (sqlite3_exec(db_, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return {};
    // In the statement's order: each row takes the next rowid.
    sqlite3_stmt *fill = prepareText("INSERT INTO temp." + name + ' ' + text, &error);
    if (!fill) {
        // Not a statement a copy can be made of (a PRAGMA): read directly.
        dropCopy(name);
        return {};
    }
    error = stepWith(fill, values, [] { return true; });
    sqlite3_finalize(fill);
    if (error) {
        dropCopy(name);
        return error;
    }
    *table = name;
    return {};
}

Error Database::handCopiedRows(const QByteArray &table, const std::shared_ptr<const FieldList> &fields,
                               const OwnRow &row)
{
    Error error;
    if (sqlite3_stmt *stmt = prepareText("SELECT * FROM temp." + table + " ORDER BY rowid", &error))
        error = handRows(stmt, {}, fields, row, nullptr);
    dropCopy(table);
    return error;
}

void Database::dropCopy(const QByteArray &table)
{
    // Gone already with a handle opened again.
    if (db_)
        sqlite3_exec(db_, ("DROP TABLE IF EXISTS temp." + table).constData(), nullptr, nullptr, nullptr);
}

Error Database::eachRow(const QString &sql, const QVariantList &values, const RowVisitor &row)
{
    return stepOwn(sql, values, [&](const std::shared_ptr<const FieldList> &fields, std::vector<QVariant> &cells) {
        return row(Recordset(fields, std::move(cells)));
    });
}

Error Database::read(const QString &sql, const QVariantList &values, const RowReader &row)
{
    return stepOwn(sql, values, [&](const std::shared_ptr<const FieldList> &fields, std::vector<QVariant> &cells) {
        return row(*fields, cells);
    });
}

} // namespace ado
