#pragma once
// The text list, the output every run writes: UTF-8 without a byte-order
// mark, each line ended by CR LF, no header, no blank lines. An artist line
// holds the artist; a title line four blanks and the title.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "listwright/write_listing.h"

class TextList final : public ListingOutput {
public:
    // Opens `path` (a staged file) for writing; see failed().
    explicit TextList(const QString &path);

    void artistLine(const QString &artist, const IndexEntry *starts) override;
    void titleLine(const QString &artist, const QString &title) override;
    // Writes what is left and closes the file. False, with error(), when
    // any write failed.
    bool finish();

    bool failed() const { return !error_.isEmpty(); }
    // The system's reason (the file is the staged one, which the user never
    // sees: the caller names the list).
    QString error() const { return error_; }

private:
    void line(const char *prefix, const QString &text);
    void flush();

    QFile file_;
    QByteArray buffer_;
    QString error_;
};
