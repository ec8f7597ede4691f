#pragma once
// A generated collection of MP3 files in a temporary folder that removes
// itself, for benchmarks of the scan path. Each file has an ID3v2.3 tag of
// the chosen size (the fields as the tag writer writes them, a user text
// frame and padding), MPEG frames, and an ID3v1 block at its end; one file in
// `untaggedEvery` has neither tag. The files lie in one folder, or in album
// folders of `filesPerFolder` files under artist folders. Past its
// first frames the audio is left as a hole in the file: a scan never reads
// it, and a collection of gigabytes then costs no disk writes.
//
// Header-only, because every bench/support/*.cpp goes into every benchmark
// and only the benchmarks that include this link the tag codec.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>

#include "tags/mp3info.h"

struct Mp3CollectionShape {
    int files = 10000;
    qsizetype minTagBytes = 1024;
    qsizetype maxTagBytes = 4096;
    qint64 minAudioBytes = 512 * 1024;
    qint64 maxAudioBytes = 1024 * 1024;
    quint32 seed = 1;
    int untaggedEvery = 0;  // 0: every file has both tags
    int filesPerFolder = 0; // 0: all in one folder
};

class Mp3Collection {
public:
    explicit Mp3Collection(const Mp3CollectionShape &shape = {})
    {
        QRandomGenerator random(shape.seed);
        root_ = dir_.path() + QStringLiteral("/Music");
        QString folder = root_;
        QDir().mkpath(folder);
        for (int i = 0; i < shape.files && ok_; ++i) {
            if (shape.filesPerFolder > 0 && i % shape.filesPerFolder == 0) {
                const int album = i / shape.filesPerFolder;
                folder = root_ + QStringLiteral("/Artist %1/Album %2").arg(album % 997).arg(album);
                QDir().mkpath(folder);
            }
            const bool tagged = shape.untaggedEvery <= 0 || i % shape.untaggedEvery != 0;
            const qsizetype tagBytes = shape.minTagBytes
                                     + random.bounded(static_cast<int>(shape.maxTagBytes - shape.minTagBytes + 1));
            const qint64 audioBytes = shape.minAudioBytes
                                    + random.bounded(static_cast<int>(shape.maxAudioBytes - shape.minAudioBytes + 1));
            const QString path = folder + QStringLiteral("/Artist %1 - Song %2.mp3").arg(i % 97).arg(i);
            ok_ = writeFile(path, i, tagged ? tagBytes : 0, audioBytes, tagged);
            paths_ << path;
        }
    }

    bool isValid() const { return ok_ && dir_.isValid(); }
    // The folder that holds the collection.
    const QString &folder() const { return root_; }
    const QStringList &paths() const { return paths_; }

private:
    static QByteArray id3v2Tag(int n, qsizetype bytes)
    {
        ID3v2Info v2;
        v2.Title = QStringLiteral("Song number %1").arg(n);
        v2.Artist = QStringLiteral("Artist %1").arg(n % 97);
        v2.Album = QStringLiteral("Album %1").arg(n % 1000);
        v2.Year = QString::number(1960 + n % 60);
        v2.Comment = QStringLiteral("Ripped for the collection");
        v2.Genre = QString::number(n % 126);
        v2.Track = static_cast<qint16>(1 + n % 20);
        QByteArray filler;
        MakeID3v2Frame(filler, "TXXX", QStringLiteral("Source") + QChar(u'\0') + QString(400, u'x'));
        const qsizetype used = BuildID3v2Tag(filler, v2).value_or(QByteArray()).size();
        filler.append(std::max<qsizetype>(0, bytes - used), '\0'); // padding
        return BuildID3v2Tag(filler, v2).value_or(QByteArray());
    }

    static bool writeFile(const QString &path, int n, qsizetype tagBytes, qint64 audioBytes, bool tagged = true)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray tag = tagged ? id3v2Tag(n, tagBytes) : QByteArray();
        QByteArray frames;
        for (int f = 0; f < 16; ++f) // 16 frames of 128 kbit/s at 44100 Hz
            frames += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, static_cast<char>(f));
        ID3v1Info v1;
        v1.Title = QStringLiteral("Song number %1").arg(n);
        v1.Track = static_cast<quint8>(1 + n % 20);
        v1.Genre = static_cast<qint16>(n % 126);
        const QByteArray block = tagged ? BuildID3v1Tag(v1).value_or(QByteArray()) : QByteArray();
        return file.write(tag) == tag.size() && file.write(frames.left(audioBytes)) >= 0
            && file.seek(tag.size() + audioBytes) && file.write(block) == block.size();
    }

    QTemporaryDir dir_;
    QString root_;
    QStringList paths_;
    bool ok_ = true;
};

// The scan benchmarks' collection of `files`: album folders of 12 files,
// tags of 1 to 2 KB, 64 to 128 KB of audio, one file in `untaggedEvery`
// without tags (0: none). Each file is read once, so the file cache is warm,
// and the new files are on the disk: their writing-back is the collection's
// cost, not the measured run's.
inline std::unique_ptr<Mp3Collection> WarmAlbumCollection(int files, int untaggedEvery)
{
    Mp3CollectionShape shape;
    shape.files = files;
    shape.minTagBytes = 1024;
    shape.maxTagBytes = 2048;
    shape.minAudioBytes = 64 * 1024;
    shape.maxAudioBytes = 128 * 1024;
    shape.untaggedEvery = untaggedEvery;
    shape.filesPerFolder = 12;
    auto made = std::make_unique<Mp3Collection>(shape);
    for (const QString &path : made->paths())
        (void)ReadMP3Info(path, false);
    ::sync();
    return made;
}
