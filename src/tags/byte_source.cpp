/*
 * Serves reads from bytes in memory, clipped to what they hold.
 */
#include "tags/byte_source.h"

namespace tags {

QByteArray MemorySource::read(qint64 offset, qint64 count)
{
    if (offset < 0 || count <= 0 || offset >= bytes_.size())
        return {};
    return bytes_.mid(offset, count);
}

} // namespace tags
