#include "tags/mp3info.h"

#include "tags/byte_source.h"

#include <algorithm>

namespace {

// The first read takes this much: the ID3v2 header, a usual tag body and the
// whole frame-header search window, so a file costs two reads (this one and
// its last 128 bytes) unless its tag is larger.
constexpr qint64 kHeadBlock = 8192;

QByteArray bytesAt(tags::ByteSource &source, const QByteArray &head, qint64 offset, qint64 count)
{
    if (count <= 0 || offset < 0)
        return {};
    if (offset + count <= head.size())
        return head.mid(offset, count);
    return source.read(offset, count);
}

// The same bytes as bytesAt, seen in place when the first block holds them;
// `held` keeps bytes that had to be read.
QByteArrayView viewAt(tags::ByteSource &source, const QByteArray &head, qint64 offset, qint64 count, QByteArray &held)
{
    if (count > 0 && offset >= 0 && offset + count <= head.size())
        return QByteArrayView(head).sliced(offset, count);
    held = bytesAt(source, head, offset, count);
    return held;
}

} // namespace

namespace {

TagRead readFile(tags::FileSource &file, const QString &path, bool preferV2)
{
    TagRead read = ReadMP3Info(file, preferV2);
    read.Path = path;
    read.ReadError = file.openError();
    return read;
}

} // namespace

TagRead ReadMP3Info(const QString &path, bool preferV2)
{
    tags::FileSource file(path);
    return readFile(file, path, preferV2);
}

TagRead ReadMP3Info(const QString &path, bool preferV2, const platform::OpenFolder &folder, const QString &name)
{
    tags::FileSource file(path, folder, name);
    return readFile(file, path, preferV2);
}

TagRead ReadMP3Info(tags::ByteSource &source, bool preferV2)
{
    TagRead read;
    const qint64 length = source.size();
    if (length < 0) {
        read.Header = DecodeMPEGHeader({}, 0, -1);
        return read;
    }
    QByteArray head = source.read(0, std::min(length, kHeadBlock));

    const bool hasTag = head.startsWith("ID3");
    qint64 size = 0;
    QByteArray body; // read on its own when the first block does not hold it
    if (hasTag) {
        size = DecodeSize(head.size() >= kID3v2HeaderSize ? QByteArrayView(head).sliced(6, 4) : QByteArrayView(), 128);
        // A tag that claims more bytes than the file has is no tag to read,
        // nor is the file behind it.
        if (size < 0 || kID3v2HeaderSize + size > length)
            return read;
        if (kID3v2HeaderSize + size > head.size()) {
            body = source.read(kID3v2HeaderSize, size);
            if (body.size() != size)
                return read;
        }
        read.ID3v2Major = static_cast<quint8>(head[3]);
        read.ID3v2Flags = static_cast<quint8>(head[5]);
        read.AudioStart = kID3v2HeaderSize + size;
        const bool footer = read.ID3v2Major == 4 && (read.ID3v2Flags & 0x10);
        if (footer && read.AudioStart + kID3v2HeaderSize <= length)
            read.AudioStart += kID3v2HeaderSize;
    }
    const bool hasBody = size > 0;

    if (length >= kID3v1Size) {
        const QByteArray tail = bytesAt(source, head, length - kID3v1Size, kID3v1Size);
        if (IsID3v1Block(tail)) {
            read.HasV1 = true;
            if (!hasBody || !preferV2) {
                read.V1 = ParseID3v1Block(tail);
                read.OldID3v1Tag = tail;
            }
        }
    }

    qint64 headerPos = -1;
    if (read.AudioStart < kMPEGSearchLimit) {
        const qint64 windowEnd = std::min(length, kMPEGSearchLimit + 1);
        QByteArray held;
        headerPos = FindMPEGHeader(viewAt(source, head, read.AudioStart, windowEnd - read.AudioStart, held),
                                   read.AudioStart);
    }
    if (headerPos < 0 && hasTag)
        headerPos = read.AudioStart;
    std::array<quint8, 4> header{};
    if (headerPos >= 0) {
        QByteArray held;
        const QByteArrayView bytes = viewAt(source, head, headerPos, 4, held);
        std::copy(bytes.cbegin(), bytes.cend(), header.begin());
    }
    read.Header = DecodeMPEGHeader(header, length, headerPos);

    if (hasBody) {
        if (body.isEmpty()) {
            // The tag's body is the first block's, past the header: the block
            // becomes the body without a copy.
            body = std::move(head);
            body.truncate(kID3v2HeaderSize + size);
            body.remove(0, kID3v2HeaderSize);
        }
        read.OldID3v2Body = body;
        read.HasV2 = true;
        ParseID3v2(body, read.V2, read.ID3v2Major, read.ID3v2Flags);
    }
    return read;
}
