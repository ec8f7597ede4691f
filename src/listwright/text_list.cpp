/*
 * Encodes artist and title lines as UTF-8 into one memory buffer that goes to the file block by
 * block; finish() writes the remainder, and once error_ is set every later line is dropped.
 */
#include "listwright/text_list.h"

#include "platform/files.h"

namespace {
// Lines gather in memory and reach the file in blocks of about this size.
constexpr qsizetype kBlock = 256 * 1024;
} // namespace

TextList::TextList(const QString &path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        error_ = file_.errorString();
    buffer_.reserve(kBlock + 1024);
}

void TextList::line(const char *prefix, const QString &text)
{
    if (failed())
        return;
    buffer_ += prefix;
    buffer_ += text.toUtf8();
    buffer_ += "\r\n";
    // Tested after the line is complete, so a block ends on a whole line and may pass kBlock by
    // part of one.
    if (buffer_.size() >= kBlock)
        flush();
}

void TextList::flush()
{
    if (!buffer_.isEmpty())
        platform::writeAll(file_, buffer_, error_);
    buffer_.clear();
}

void TextList::artistLine(const QString &artist, const IndexEntry *)
{
    line("", artist);
}

void TextList::titleLine(const QString &, const QString &title)
{
    line("    ", title);
}

bool TextList::finish()
{
    if (!failed())
        flush();
    if (file_.isOpen() && !failed())
        platform::flushAll(file_, error_);
    file_.close();
    return !failed();
}
