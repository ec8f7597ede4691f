#pragma once
// Seeing and keeping out the other programs that use a database file while it
// is replaced. SQLite marks each connection with locks on the file and on its
// write-ahead log index (the "-shm" file beside it), at fixed places that every
// SQLite on this system shares; the guard reads and takes those same locks.
//
// The guard keeps descriptors of the two files for its whole life. Closing a
// descriptor of a file drops every lock this process holds on it, SQLite's own
// included, so a guard must not end while a handle of this process has the
// file open: close the pooled handles first (ado::closeIdleDatabases).
#include <QString>
#include <optional>

namespace ado {

class DatabaseGuard {
public:
    explicit DatabaseGuard(QString path);
    ~DatabaseGuard();
    DatabaseGuard(const DatabaseGuard &) = delete;
    DatabaseGuard &operator=(const DatabaseGuard &) = delete;

    // Whether another process has the database open (this process's own
    // handles do not count). nullopt, with the reason, when it cannot be told.
    std::optional<bool> usedElsewhere(QString *why = nullptr);
    // From now until the guard ends no other process can write to the
    // database: the guard holds the log's write lock. Readers still read.
    // Needs the log index, which this process's own handle makes when it
    // opens the file. False, with the reason, when another process is writing
    // and does not finish within a few seconds, or there is no log index.
    bool keepWritersOut(QString *why = nullptr);

private:
    int open(const QString &file, int *fd, QString *why);

    QString path_;
    int fileFd_ = -1;
    int indexFd_ = -1;
};

} // namespace ado
