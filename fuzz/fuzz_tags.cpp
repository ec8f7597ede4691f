// Arbitrary bytes into the tag codec: as a whole file for the reader, as a
// tag body of every version for the parser, the converter and the builders,
// and as texts for the genre table. Beyond crashes and sanitizer reports it
// traps on broken promises: a rebuilt tag that is not a clean ID3v2.3 tag,
// or whose fields do not read back as they were written.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "tags/byte_source.h"
#include "tags/mp3info.h"

#include "fuzz_support.h"

namespace {

using fuzzing::check;

QString withoutTrailingNuls(QString text)
{
    while (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

void rebuild(const QByteArray &body, quint8 major, quint8 flags)
{
    ID3v2Info v2;
    ParseID3v2(body, v2, major, flags);
    const QByteArray list = ConvertToID3v23(body, major, flags);
    check(ConvertToID3v23(list, 3) == list);

    QByteArray removed = list;
    RemoveID3v2Frame(removed, "COMM");
    RemoveID3v2Frame(removed, "USLT");
    RemoveID3v2Frame(removed, "TIT2");
    check(ConvertToID3v23(removed, 3) == removed);
    check(removed.size() <= list.size());

    const ID3v2Info written = v2;
    std::optional<QByteArray> tag = BuildID3v2Tag(list, v2);
    check(tag.has_value());
    check(tag->startsWith(QByteArrayView("ID3\x03\0\0", 6)));
    check(DecodeSize(tag->mid(6, 4), 128) == tag->size() - kID3v2HeaderSize);
    const QByteArray newBody = tag->mid(kID3v2HeaderSize);
    check(ConvertToID3v23(newBody, 3) == newBody);

    ID3v2Info read;
    ParseID3v2(newBody, read, 3);
    const QString *pairs[][2] = {{&written.Title, &read.Title},     {&written.Artist, &read.Artist},
                                 {&written.Album, &read.Album},     {&written.Year, &read.Year},
                                 {&written.Comment, &read.Comment}, {&written.Lyrics, &read.Lyrics}};
    for (const auto &pair : pairs) {
        if (!pair[0]->isEmpty())
            check(withoutTrailingNuls(*pair[0]) == *pair[1]);
    }
    if (written.Track > -1)
        check(read.Track == written.Track);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    tags::MemorySource file(bytes);
    const TagRead read = ReadMP3Info(file, size & 1);
    check(read.OldID3v1Tag.isEmpty() || read.OldID3v1Tag.size() == kID3v1Size);
    check(read.AudioStart <= static_cast<qint64>(size));
    // The header step is passed over only for a tag larger than the file.
    check(read.Header.FileSize == static_cast<qint64>(size) || read.Header.Version.isEmpty());
    if (read.HasV2)
        rebuild(read.OldID3v2Body, read.ID3v2Major, read.ID3v2Flags);

    // The bytes as the body of a tag of each version, flags from the first byte.
    const quint8 flags = size > 0 ? data[0] & 0xF0 : 0;
    for (quint8 major : {2, 3, 4})
        rebuild(bytes, major, flags);

    if (size >= static_cast<size_t>(kID3v1Size)) {
        ID3v1Info v1 = ParseID3v1Block(bytes.right(kID3v1Size));
        if (v1.Genre >= -1) {
            const std::optional<QByteArray> block = BuildID3v1Tag(v1);
            check(block && block->size() == kID3v1Size);
        }
    }

    const QString text = QString::fromLatin1(bytes.left(64));
    const QString name = GenreName(text);
    const int index = GenreIndex(name);
    check(index == kNoGenre || (index >= 0 && index < kGenreCount));
    return 0;
}
