/*
 * Finds the version text embedded in a program file without interpreting the file's format.
 * readVersionStamp slides a window over the bytes, looks for the marker and hands what follows, up
 * to a NUL, to parseVersionStamp, which reads the numbers. A marker whose fields do not parse is
 * passed over and the search goes on.
 */
#include "platform/version_stamp.h"

#include <QFile>

namespace platform {
namespace {

constexpr qint64 kChunk = 1024 * 1024;
constexpr qint64 kMaxScan = 1024LL * 1024 * 1024;
constexpr qsizetype kMaxFields = 256;

// Put together at run time, so this code's own text is no stamp.
QByteArray marker()
{
    return QByteArray("TUNEKIT-VERSION-") + QByteArray("INFO:");
}

template <size_t N>
bool parseWords(const QByteArray &text, std::array<quint16, N> &words)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != qsizetype(N))
        return false;
    for (size_t i = 0; i < N; ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if (!ok || v > 0xFFFF)
            return false;
        words[i] = quint16(v);
    }
    return true;
}

} // namespace

std::optional<VersionStamp> parseVersionStamp(const QByteArray &fields)
{
    VersionStamp s;
    bool struc = false, file = false, product = false;
    for (const QByteArray &field : fields.split(';')) {
        const qsizetype eq = field.indexOf('=');
        // The empty piece after the closing ";" has no "=" and is skipped, as is a piece without a
        // key. Unknown keys are passed over further down, because ok stays true for them.
        if (eq <= 0)
            continue;
        const QByteArray key = field.left(eq);
        const QByteArray value = field.mid(eq + 1);
        bool ok = true;
        if (key == "struc")
            ok = struc = parseWords(value, s.struc);
        else if (key == "file")
            ok = file = parseWords(value, s.file);
        else if (key == "product")
            ok = product = parseWords(value, s.product);
        else if (key == "flags")
            s.flags = value.toUInt(&ok);
        else if (key == "os")
            s.os = value.toUInt(&ok);
        else if (key == "type")
            s.type = value.toUInt(&ok);
        else if (key == "subtype")
            s.subtype = value.toUInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The three versions are required; the other numbers stay 0 when absent.
    if (!struc || !file || !product)
        return std::nullopt;
    return s;
}

std::optional<VersionStamp> readVersionStamp(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray needle = marker();
    // Chunks overlap by a whole stamp, so one that straddles two is still seen.
    const qint64 overlap = needle.size() + kMaxFields;
    QByteArray window;
    qint64 scanned = 0;
    while (scanned < kMaxScan) {
        const QByteArray chunk = f.read(kChunk);
        if (chunk.isEmpty())
            break;
        scanned += chunk.size();
        window += chunk;
        const bool last = f.atEnd();
        qsizetype at = window.indexOf(needle);
        while (at >= 0) {
            const qsizetype start = at + needle.size();
            const qsizetype end = window.indexOf('\0', start);
            // Waiting is right only while fewer than kMaxFields bytes follow the marker: the
            // overlap kept below then still holds the marker and all of them.
            if (end < 0 && !last && window.size() - start < kMaxFields)
                break; // the rest comes with the next chunk
            const QByteArray fields = window.mid(start, (end < 0 ? window.size() : end) - start);
            if (fields.size() <= kMaxFields)
                if (auto stamp = parseVersionStamp(fields))
                    return stamp;
            at = window.indexOf(needle, start);
        }
        if (window.size() > overlap)
            window = window.right(overlap);
    }
    return std::nullopt;
}

} // namespace platform
