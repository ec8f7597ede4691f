/*
 * Moves files by a plain rename, or across file systems by a checked copy whose source is deleted
 * later. FileMover::move runs rename, copyNew, sameContent and a second rename, then queues the
 * source; startRound syncs the target folders and hands the queue to threads, and waitForDeletions
 * gathers what they report. Failures of a copy come back from move at once, those of syncing or
 * deleting only from finish. The mover's queues belong to the calling thread; the helpers share
 * only the FileSteps object, which must outlive the mover.
 */
#include "platform/file_moves.h"

#include "platform/leftovers.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr size_t kBlock = 1024 * 1024;
// Sources of copies deleted together after one sync of their folders, by
// this many helper threads.
constexpr size_t kRound = 64;
// A full round of 64 sources gives each of the 4 threads 16 files.
constexpr size_t kDeleters = 4;
// A slow round does not hold up the copies at once: the next one may start
// deleting beside it.
constexpr size_t kRoundsDeleting = 2;

// The default argument is evaluated at the call, so call this directly after the failing step;
// where cleanup comes in between, save errno first and pass it in.
QString systemError(int code = errno)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Two owners would close the same descriptor number twice, and by then the number may belong
    // to another file.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Closes now and tells whether the close reported an error (a write the
    // file system could only refuse at that point).
    bool close()
    {
        const int fd = fd_;
        // Given up before the close, even one that fails, so that the destructor does not close
        // the number again.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Blocks for copying and comparing, made once per thread: a fresh block of a
// megabyte for every file would cost more than the file's own bytes.
char *block(int which)
{
    // Two slots, because a comparison holds a block of each file at once. The contents last only
    // until the same thread next uses that slot; copying uses slot 0 too, but has finished before
    // the comparison starts.
    thread_local std::unique_ptr<char[]> blocks[2];
    if (!blocks[which])
        blocks[which].reset(new char[kBlock]);
    return blocks[which].get();
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a failure; otherwise the loop could spin forever.
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

ssize_t readSome(int fd, char *data, size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, data, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// Reads up to `size` bytes, going on after short reads; -1 on an error.
ssize_t readFull(int fd, char *data, size_t size)
{
    // The comparison needs full blocks: a short read of one file alone would make equal files look
    // different. A result below `size` therefore means the end of the file.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = readSome(fd, data + done, size - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

bool copyBytes(int in, int out, off_t size)
{
    // The kernel copies by itself where it can; across file systems of
    // different kinds it declines and the bytes go through a buffer.
    off_t left = size;
    while (left > 0) {
        // With null offsets the call advances both descriptors' own positions, so if it declines
        // partway the buffered loop goes on exactly where it stopped.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Only these errors mean that the kernel cannot do it this way; others, such as a full
        // disk, would hit the buffered copy as well and end the copy.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            break;
        if (n < 0)
            return false;
        if (n == 0)
            return true; // the source ended sooner than it said; the check will tell
        left -= n;
    }
    if (left == 0)
        return true;
    char *buffer = block(0);
    // Runs to the end of the source and not to the size noted at the start, so bytes appended
    // meanwhile are copied too.
    for (;;) {
        const ssize_t n = readSome(in, buffer, kBlock);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!writeAll(out, buffer, size_t(n)))
            return false;
    }
}

// The hidden partial copies' kind of name beside their target.
const QString kPartialCopyKind = QStringLiteral("part");

} // namespace

Presence presence(const QString &path, QString *why)
{
    struct stat info {};
    if (::lstat(native(path).constData(), &info) == 0)
        return Presence::Exists;
    const int code = errno;
    // ENOTDIR means that a part of the path is a file, so nothing can lie below it. Other errors,
    // such as EACCES, prove nothing about the path.
    if (code == ENOENT || code == ENOTDIR)
        return Presence::Absent;
    if (why)
        *why = systemError(code);
    return Presence::CannotTell;
}

std::optional<bool> sameFile(const QString &a, const QString &b, QString *why)
{
    struct stat one {}, two {};
    if (::stat(native(a).constData(), &one) != 0 || ::stat(native(b).constData(), &two) != 0) {
        if (why)
            *why = systemError();
        return std::nullopt;
    }
    return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

QString folderOf(const QString &path)
{
    // "/a/b" gives "/a", "/a" gives "/" and "a" gives ".", so the result can always be opened as a
    // folder to sync.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

RenameResult FileSteps::rename(const QString &from, const QString &to, bool replace, QString &error)
{
    const QByteArray a = native(from), b = native(to);
    int code = 0;
    if (replace) {
        if (::rename(a.constData(), b.constData()) == 0)
            return RenameResult::Done;
        code = errno;
    } else {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return RenameResult::Done;
        code = errno;
        // Only a missing feature leads to the fallback. EEXIST and EXDEV skip it and are sorted
        // out at the end, like the errors of a plain rename.
        if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
            // A file system that cannot rename without replacing: a second
            // name, which is never made over an existing one, then the first
            // name goes.
            if (::link(a.constData(), b.constData()) == 0) {
                if (::unlink(a.constData()) == 0)
                    return RenameResult::Done;
                // Saved before the new name is taken back, since that unlink may change errno. The
                // file then has its old name alone again.
                code = errno;
                ::unlink(b.constData());
            } else {
                code = errno;
                if (code == EPERM || code == EOPNOTSUPP) {
                    error = QStringLiteral("The file system cannot rename a file without replacing another.");
                    return RenameResult::Failed;
                }
            }
        }
    }
    // ENOTEMPTY comes from renaming a folder over one that has entries, so Exists is possible even
    // with `replace`.
    if (code == EEXIST || code == ENOTEMPTY) {
        error = systemError(code);
        return RenameResult::Exists;
    }
    error = systemError(code);
    return code == EXDEV ? RenameResult::CrossDevice : RenameResult::Failed;
}

bool FileSteps::copyNew(const QString &from, const QString &to, QString &error)
{
    Fd in(::open(native(from).constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!in.ok() || ::fstat(in.get(), &info) != 0) {
        error = systemError();
        return false;
    }
    // O_EXCL makes the open fail if the name is taken. Mode 0600 keeps others from reading the
    // copy until it is complete and gets the source's own mode.
    Fd out(::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!out.ok()) {
        error = systemError();
        return false;
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    // The order matters: writing would change the modification time and can clear set-user-ID
    // bits, so mode and times follow the bytes, and the sync comes last to cover them all. The
    // mask drops the file type: 0100644 becomes 0644.
    bool ok = copyBytes(in.get(), out.get(), info.st_size) && ::fchmod(out.get(), info.st_mode & 07777) == 0
              && ::futimens(out.get(), times) == 0 && ::fsync(out.get()) == 0;
    if (!ok)
        error = systemError();
    // The close runs even after a failure, but its error is reported only when no earlier step has
    // set one.
    if (!out.close() && ok) {
        error = systemError();
        ok = false;
    }
    if (!ok)
        ::unlink(native(to).constData());
    return ok;
}

bool FileSteps::sameContent(const QString &a, const QString &b, QString &error)
{
    Fd one(::open(native(a).constData(), O_RDONLY | O_CLOEXEC));
    Fd two(::open(native(b).constData(), O_RDONLY | O_CLOEXEC));
    struct stat s1 {}, s2 {};
    if (!one.ok() || !two.ok() || ::fstat(one.get(), &s1) != 0 || ::fstat(two.get(), &s2) != 0) {
        error = systemError();
        return false;
    }
    // The sizes settle most mismatches without reading. The message takes `b` for the copy, so
    // callers pass the original first.
    if (s1.st_size != s2.st_size) {
        error = QStringLiteral("The copy has %1 bytes, the file %2.").arg(s2.st_size).arg(s1.st_size);
        return false;
    }
    char *x = block(0), *y = block(1);
    for (;;) {
        const ssize_t n = readFull(one.get(), x, kBlock);
        const ssize_t m = readFull(two.get(), y, kBlock);
        if (n < 0 || m < 0) {
            error = systemError();
            return false;
        }
        // A file of 1,500,000 bytes compares as 1,048,576, then 451,424, then 0 bytes. Unequal
        // lengths are caught before memcmp, so it never looks past what was read.
        if (n != m || std::memcmp(x, y, size_t(n)) != 0) {
            error = QStringLiteral("The copy differs from the file.");
            return false;
        }
        if (n == 0)
            return true;
    }
}

bool FileSteps::syncFolder(const QString &folder, QString &error)
{
    Fd fd(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.ok() || ::fsync(fd.get()) != 0) {
        error = systemError();
        return false;
    }
    return true;
}

bool FileSteps::remove(const QString &path, QString &error)
{
    // Helper threads call this while the mover's thread runs other steps, so an override must
    // stand concurrent calls.
    if (::unlink(native(path).constData()) == 0)
        return true;
    error = systemError();
    return false;
}

bool FileSteps::link(const QString &from, const QString &to, QString &error)
{
    if (::link(native(from).constData(), native(to).constData()) == 0)
        return true;
    error = systemError();
    return false;
}

void removeLeftoverCopies(const QString &folder)
{
    removeLeftovers(folder, temporaryNamePattern(QString(), kPartialCopyKind));
    // The names of older versions told no process: "." name ".part-" hex digits.
    removeLeftovers(folder, QRegularExpression(QStringLiteral("^\\..+\\.part-[0-9a-f]+$")));
}

FileSteps &systemFileSteps()
{
    static FileSteps steps;
    return steps;
}

FileMover::FileMover(FileSteps &steps) : steps_(steps) {}

FileMover::~FileMover()
{
    // Collects running rounds but starts none, so sources still queued are not deleted. Failures
    // gathered here reach no one; call finish first to see them.
    waitForDeletions();
}

FileMover::Result FileMover::move(const QString &from, const QString &to, bool replace)
{
    QString error;
    switch (steps_.rename(from, to, replace, error)) {
    case RenameResult::Done: return {true, {}};
    case RenameResult::Exists: return {false, QStringLiteral("moving: the target exists")};
    case RenameResult::Failed: return {false, QStringLiteral("moving: ") + error};
    case RenameResult::CrossDevice: break;
    }
    const QString temp = temporaryNameBeside(to, kPartialCopyKind);
    // Takes `error` by reference and so reports what the last step wrote there; the removal gets a
    // string of its own so as not to overwrite that cause.
    auto failed = [&](const char *step) {
        QString ignored;
        steps_.remove(temp, ignored);
        return Result{false, QLatin1String(step) + QStringLiteral(": ") + error};
    };
    if (!steps_.copyNew(from, temp, error))
        return failed("copying");
    if (!steps_.sameContent(from, temp, error))
        return failed("checking the copy");
    // `replace` is passed again because a file may have appeared at the target while the copy was
    // made. Both names are in one folder, so CrossDevice is treated as a plain failure here.
    switch (steps_.rename(temp, to, replace, error)) {
    case RenameResult::Done: break;
    case RenameResult::Exists: error = QStringLiteral("the target exists"); return failed("renaming the copy");
    case RenameResult::Failed:
    case RenameResult::CrossDevice: return failed("renaming the copy");
    }
    // The source still exists when move returns success; until its round has run, the file is in
    // both places.
    pending_.push_back({from, folderOf(to)});
    if (pending_.size() >= kRound)
        startRound();
    return {true, {}};
}

void FileMover::startRound()
{
    if (pending_.empty())
        return;
    // The new names first, made durable by one sync of each target folder; a
    // source whose copy's folder cannot be synced stays.
    QSet<QString> synced;
    // A folder is tried once per round whether it syncs or not: 64 files bound for one folder cost
    // one sync, and if that fails, each file gets its own failure line with the same cause.
    QHash<QString, QString> unsynced; // folder -> why
    std::vector<QString> sources;
    for (const Pending &p : pending_) {
        if (!synced.contains(p.targetFolder) && !unsynced.contains(p.targetFolder)) {
            QString error;
            if (steps_.syncFolder(p.targetFolder, error))
                synced.insert(p.targetFolder);
            else
                unsynced.insert(p.targetFolder, error);
        }
        if (const auto it = unsynced.constFind(p.targetFolder); it != unsynced.constEnd())
            failures_ << p.source + QStringLiteral(": syncing the target folder: ") + *it
                             + QStringLiteral(" (the file stays here too)");
        else
            sources.push_back(p.source);
    }
    pending_.clear();
    // Leaves at most one older round running, so with the one started below there are no more than
    // two.
    waitForDeletions(kRoundsDeleting - 1);
    std::vector<std::future<QStringList>> round;
    // Rounded up, so there are never more than four parts: 64 sources make 4 parts of 16, and 5
    // make parts of 2, 2 and 1. With no sources the part is 0, but the loop does not run.
    const size_t part = (sources.size() + kDeleters - 1) / kDeleters;
    for (size_t first = 0; first < sources.size(); first += part) {
        std::vector<QString> mine(sources.begin() + qsizetype(first),
                                  sources.begin() + qsizetype(std::min(first + part, sources.size())));
        // Each thread owns its list of paths and returns its failures instead of adding to
        // failures_, which therefore needs no lock.
        round.push_back(std::async(std::launch::async, [&steps = steps_, mine = std::move(mine)] {
            QStringList failures;
            for (const QString &source : mine) {
                QString error;
                if (!steps.remove(source, error))
                    failures << source + QStringLiteral(": deleting the source: ") + error
                                    + QStringLiteral(" (the file stays here too)");
            }
            return failures;
        }));
    }
    deleting_.push_back(std::move(round));
}

void FileMover::waitForDeletions(size_t rounds)
{
    while (deleting_.size() > rounds) {
        // get blocks until that part is done. Rounds are taken oldest first, so failures keep the
        // order in which the rounds were started.
        for (std::future<QStringList> &part : deleting_.front())
            failures_ += part.get();
        deleting_.pop_front();
    }
}

QStringList FileMover::finish()
{
    startRound();
    waitForDeletions();
    QStringList out;
    // The swap empties the member, so a mover used again after finish reports only new failures.
    out.swap(failures_);
    return out;
}

} // namespace platform
