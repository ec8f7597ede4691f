#pragma once
// A disk that fills up, two ways. DatabaseDiskFills is a seam: SQLite's own
// writes (to every database file of this process) fail as a full disk fails
// them, with the system's "no space" error, so a test can fill the disk at
// the write it chooses. SmallFileSystem is the real thing: a file system of a
// few hundred kilobytes mounted on a folder of the test (a tmpfs; only root
// may mount one, as the tests run here), for the checks a seam cannot make.
#include <QString>
#include <cerrno>

namespace testing_support {

class DatabaseDiskFills {
public:
    // The disk is full after `writesLeft` more writes. With `onlyFile`, only
    // the writes to that file and to those SQLite keeps beside it (its name
    // followed by anything) find it so. `failure` is the system's error they
    // fail with: a full disk's, or another's (EIO, a disk that fails).
    explicit DatabaseDiskFills(int writesLeft = 0, const QString &onlyFile = {}, int failure = ENOSPC);
    // The disk has room again.
    ~DatabaseDiskFills();
    DatabaseDiskFills(const DatabaseDiskFills &) = delete;
    DatabaseDiskFills &operator=(const DatabaseDiskFills &) = delete;

    // Whether SQLite's writes could be taken over (its file layer offers it).
    bool active() const { return active_; }
    // How many writes were refused.
    int refused() const;

private:
    bool active_ = false;
};

class SmallFileSystem {
public:
    // Mounts a file system of `bytes` on the existing folder `folder`.
    SmallFileSystem(const QString &folder, qint64 bytes);
    // Unmounts it, with what it holds.
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted.
    QString why() const { return why_; }
    // Fills it up, but for `bytesLeft` bytes (a file "filler" of the rest);
    // false when it could not.
    bool fill(qint64 bytesLeft);

private:
    QString folder_;
    bool mounted_ = false;
    QString why_;
};

} // namespace testing_support
