#pragma once
// What the tag reader reads from: a file or bytes in memory, read by offset.
// The reader asks for a handful of blocks per file; a counting source in a
// test can prove that it never reads the whole file.
#include <QByteArray>
#include <QFile>
#include <QString>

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
    explicit FileSource(const QString &path);
    bool isOpen() const { return file_.isOpen(); }
    // Why the file could not be opened; empty when it was.
    QString openError() const { return file_.isOpen() ? QString() : file_.errorString(); }
    qint64 size() override;
    QByteArray read(qint64 offset, qint64 count) override;

private:
    QFile file_;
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
