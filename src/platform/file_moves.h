#pragma once
// Moving and replacing files so that none is ever lost: a rename that never
// replaces what it was not told to, a move across file systems that copies,
// syncs and checks the copy before the source goes, and "is something at this
// path?" answered three ways. Each system step is a member of FileSteps, so a
// test can make any one of them fail.
#include <QString>
#include <QStringList>
#include <deque>
#include <future>
#include <optional>
#include <vector>

namespace platform {

// What is at a path: nothing, something (a file, a folder, a link, a broken
// link too), or no way to tell (no access to the folder, an I/O error).
enum class Presence { Absent, Exists, CannotTell };
Presence presence(const QString &path, QString *why = nullptr);

// Whether two existing paths name one file or folder, links followed; nullopt
// (with the reason) when either cannot be examined.
std::optional<bool> sameFile(const QString &a, const QString &b, QString *why = nullptr);

enum class RenameResult {
    Done,
    Exists,      // the new name is taken and was not to be replaced
    CrossDevice, // the two names lie on different file systems
    Failed,
};

class FileSteps {
public:
    virtual ~FileSteps() = default;
    // Gives `from` the name `to` in one step. Without `replace` a file already
    // at `to` is never replaced (where the file system cannot promise that, a
    // second name is made and the first removed).
    virtual RenameResult rename(const QString &from, const QString &to, bool replace, QString &error);
    // A new file `to` (never one that exists) with the bytes, permissions and
    // modification time of `from`, on the disk when this returns.
    virtual bool copyNew(const QString &from, const QString &to, QString &error);
    // Whether the two files hold the same bytes, read back from both.
    virtual bool sameContent(const QString &a, const QString &b, QString &error);
    // Makes the folder's entries (names made, renamed or removed) durable.
    virtual bool syncFolder(const QString &folder, QString &error);
    virtual bool remove(const QString &path, QString &error);
    // A second name `to` for the file `from` (same file system, never replacing).
    virtual bool link(const QString &from, const QString &to, QString &error);
};

// The file system itself.
FileSteps &systemFileSteps();

// The folder part of a path, without its trailing "/" ("." for a bare name).
QString folderOf(const QString &path);

// Removes from `folder` the hidden partial copies that moves killed midway
// left there (".<name>.part-<id>-<hex>", the id the mover's process), those
// of a mover still at work excepted.
void removeLeftoverCopies(const QString &folder);

// Moves files one at a time. Within one file system a move is a rename.
// Across file systems the file is copied to a hidden temporary name beside
// its target, synced, compared with the source and renamed into place; the
// sources of such copies are deleted in rounds, once one sync of the target
// folders has made the round's new names durable, so a crash leaves a file in
// both places, never in neither. A round's sources are deleted by a few
// helper threads while the next round is copied: a file system may take
// longer to free a file than to copy it, and frees several at once faster.
class FileMover {
public:
    explicit FileMover(FileSteps &steps = systemFileSteps());
    ~FileMover();
    FileMover(const FileMover &) = delete;
    FileMover &operator=(const FileMover &) = delete;

    struct Result {
        bool placed = false; // the whole file is at the target
        QString failure;     // the step that failed and its cause; empty when none
    };
    // Moves `from` to `to`, replacing a file at `to` only with `replace`. A
    // failure before the file is placed leaves `from` as it was and removes
    // every temporary copy.
    Result move(const QString &from, const QString &to, bool replace);
    // Deletes the sources still waiting for their round and waits for every
    // deletion; every failure of the rounds, one line each ("file: step:
    // cause"). Sources still waiting for a round when the mover ends without
    // it stay where they are.
    QStringList finish();

private:
    void startRound();
    // Waits until no more than `rounds` rounds are being deleted.
    void waitForDeletions(size_t rounds = 0);

    FileSteps &steps_;
    struct Pending {
        QString source;
        QString targetFolder;
    };
    std::vector<Pending> pending_;
    // The rounds being deleted, oldest first, each in parts.
    std::deque<std::vector<std::future<QStringList>>> deleting_;
    QStringList failures_;
};

} // namespace platform
