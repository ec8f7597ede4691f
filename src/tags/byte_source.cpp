#include "tags/byte_source.h"

namespace tags {

FileSource::FileSource(const QString &path) : file_(path)
{
    // Unbuffered: the reader asks for exactly the blocks it needs, and a
    // buffer would only copy them once more.
    file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FileSource::size()
{
    return file_.isOpen() ? file_.size() : -1;
}

QByteArray FileSource::read(qint64 offset, qint64 count)
{
    if (!file_.isOpen() || offset < 0 || count <= 0 || !file_.seek(offset))
        return {};
    return file_.read(count);
}

QByteArray MemorySource::read(qint64 offset, qint64 count)
{
    if (offset < 0 || count <= 0 || offset >= bytes_.size())
        return {};
    return bytes_.mid(offset, count);
}

} // namespace tags
