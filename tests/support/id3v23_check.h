#pragma once
// An ID3v2.3 frame list checked without the codec under test.
#include <QByteArray>
#include <QList>

// The frames of an ID3v2.3 frame list, checked independently of the codec:
// every frame whole, ids of upper-case letters and digits, text encodings
// 2.3 knows, no flags 2.3 lacks, and nothing but zeros after the frames.
struct Checked {
    bool valid = true;
    QList<QByteArray> ids;
    QList<QByteArray> data;
    QList<QByteArray> whole; // each frame as the list holds it, header included
};

inline Checked checkID3v23(const QByteArray &body)
{
    Checked out;
    qsizetype pos = 0;
    while (pos + 10 <= body.size() && body[pos] != '\0') {
        const QByteArray id = body.mid(pos, 4);
        for (char c : id)
            out.valid = out.valid && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        const qint64 size = (qint64(quint8(body[pos + 4])) << 24) | (quint8(body[pos + 5]) << 16)
                          | (quint8(body[pos + 6]) << 8) | quint8(body[pos + 7]);
        out.valid = out.valid && (quint8(body[pos + 8]) & 0x1F) == 0 && (quint8(body[pos + 9]) & 0x1F) == 0;
        if (pos + 10 + size > body.size()) {
            out.valid = false;
            return out;
        }
        const QByteArray data = body.mid(pos + 10, size);
        if (id.startsWith('T') && !data.isEmpty())
            out.valid = out.valid && quint8(data[0]) <= 1;
        out.ids << id;
        out.data << data;
        out.whole << body.mid(pos, 10 + size);
        pos += 10 + size;
    }
    for (qsizetype i = pos; i < body.size(); ++i)
        out.valid = out.valid && body[i] == '\0';
    return out;
}

