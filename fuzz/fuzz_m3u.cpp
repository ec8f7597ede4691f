// Arbitrary bytes as a playlist file. Beyond crashes and sanitizer reports it
// traps on broken promises: every entry names a file on one line, no entry
// comes from nothing, and reading is the same every time.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "catalogue/m3u_reader.h"

#include "fuzz_support.h"

namespace {

using fuzzing::check;

bool oneLine(const QString &text)
{
    return !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(QChar(u'\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString playlist = QStringLiteral("/lists/fuzz.m3u");
    const QList<PlaylistEntry> entries = ParsePlaylist(bytes, playlist);
    check(entries.size() <= bytes.count('\n') + bytes.count('\r') + 1);
    for (const PlaylistEntry &e : entries) {
        check(!e.path.isEmpty());
        check(oneLine(e.path) && oneLine(e.title));
    }
    check(ParsePlaylist(bytes, playlist) == entries);
    return 0;
}
