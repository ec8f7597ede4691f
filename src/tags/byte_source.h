#pragma once
// What the tag reader reads from: a file or bytes in memory, read by offset.
// The reader asks for a handful of blocks per file; a counting source in a
// test can prove that it never reads the whole file.
#include <QByteArray>
#include <QString>

#include "platform/read_only_file.h"

namespace tags {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The length in bytes; -1 when it cannot be measured.
    virtual qint64 size() = 0;
    // Up to `count` bytes from `offset`: fewer at the end, none on failure.
    virtual QByteArray read(qint64 offset, qint64 count) = 0;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const QString &path) : file_(path) {}
    // The file `name` of an open folder; `path` is its whole path.
    FileSource(const QString &path, const platform::OpenFolder &folder, const QString &name)
        : file_(path, folder, name)
    {
    }
    bool isOpen() const { return file_.isOpen(); }
    // Why the file could not be opened; empty when it was.
    QString openError() const { return file_.error(); }
    qint64 size() override { return file_.size(); }
    QByteArray read(qint64 offset, qint64 count) override { return file_.read(offset, count); }

private:
    platform::ReadOnlyFile file_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    qint64 size() override { return bytes_.size(); }
    QByteArray read(qint64 offset, qint64 count) override;

private:
    QByteArray bytes_;
};

} // namespace tags
