#pragma once
// A file opened for reading by offset with as few system calls as can be: an
// open, a status, one read per block asked for and a close. The tag reader
// reads a handful of blocks of each file a scan meets, so what a general file
// class adds to each step (buffers, seeks, a second status) counts there.
#include <QByteArray>
#include <QString>

namespace platform {

// A folder held open while the files in it are read, so that each is opened
// by its name alone: the system does not walk the folder's path again for
// every file.
class OpenFolder {
public:
    explicit OpenFolder(const QString &path);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    bool isOpen() const { return fd_ >= 0; }

private:
    friend class ReadOnlyFile;
    int fd_ = -1;
};

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path);
    // The file `name` of `folder`, whose whole path is `path`: opened by its
    // name in the open folder, or by its path when the folder is not open.
    ReadOnlyFile(const QString &path, const OpenFolder &folder, const QString &name);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the file could not be opened ("Permission denied"); empty when it was.
    QString error() const { return error_; }
    // The length in bytes; -1 when the file is not open.
    qint64 size() const { return size_; }
    // Up to `count` bytes from `offset`: fewer at the end, none on failure.
    QByteArray read(qint64 offset, qint64 count);

private:
    void open(int folder, const QString &path);

    int fd_ = -1;
    qint64 size_ = -1;
    QString error_;
};

} // namespace platform
