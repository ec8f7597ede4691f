#pragma once
// The tag codec: one MP3 file's ID3v1 and ID3v2 tags and first MPEG frame
// header read into plain values, and the builders that turn values back into
// tags. A read is a value: the raw tags it holds are what the tag writer
// rebuilds the file from, so the writer is handed the read of the very file
// it rewrites.
#include "tags/genres.h"
#include "tags/id3v1.h"
#include "tags/id3v2.h"
#include "tags/mpeg_header.h"

#include <QByteArray>
#include <QString>

namespace tags {
class ByteSource;
}
namespace platform {
class OpenFolder;
}

struct TagRead {
    QString Path;
    ID3v1Info V1;          // Genre -1 when not read
    ID3v2Info V2;          // Genre "-1" when the tag has no genre frame
    MPEGInfo Header;
    bool HasV1 = false;    // the file ends in an ID3v1 block
    bool HasV2 = false;    // the file begins with an ID3v2 tag whose body is not empty

    // The file's last 128 bytes when they are an ID3v1 block and were read
    // (with preferV2 and an ID3v2 tag they are not); empty otherwise.
    QByteArray OldID3v1Tag;
    // The ID3v2 tag's body as the file holds it, without the 10-byte header;
    // empty without a tag.
    QByteArray OldID3v2Body;
    quint8 ID3v2Major = 0; // the tag header's version and flags; 0 without a tag
    quint8 ID3v2Flags = 0;
    qint64 AudioStart = 0; // the first byte after the ID3v2 tag (and its footer)
    // Why the file could not be opened (it is missing or this user may not
    // read it); empty when it was. Such a read holds no tag values.
    QString ReadError;

    // The old body as an ID3v2.3 frame list, for RemoveID3v2Frame and BuildID3v2Tag.
    QByteArray ID3v23Body() const { return ConvertToID3v23(OldID3v2Body, ID3v2Major, ID3v2Flags); }
};

// Reads the file's tags and first frame header. Failures are passed over: a
// file that cannot be read gives no tag values. With `preferV2` and an ID3v2
// tag the ID3v1 fields are not read (HasV1 still says whether the block is
// there); a caller that will rewrite the file reads it with `preferV2` false.
TagRead ReadMP3Info(const QString &path, bool preferV2);
// The same for the file `name` of `folder` (a walk over a folder's files),
// whose whole path is `path`.
TagRead ReadMP3Info(const QString &path, bool preferV2, const platform::OpenFolder &folder, const QString &name);
// The same on any source of bytes; Path stays empty.
TagRead ReadMP3Info(tags::ByteSource &source, bool preferV2);
