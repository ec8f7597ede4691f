// Arbitrary text as the address of a song a player names. Beyond crashes and
// sanitizer reports it traps on broken promises: an address that is no local
// file comes back as it is, decoding is the same every time, and a path sent
// as an address comes back whole.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/player/player_folder.h"

#include "fuzz_support.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using platform::player::fileUri;
    using platform::player::pathFromUri;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = pathFromUri(text);
    check(pathFromUri(text) == path);
    if (path != text)
        check(text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive));

    // A path that starts "//" is a network share's to Qt, its host lower-cased.
    if (!text.contains(QChar(u'\0')) && !text.startsWith(u'/')) {
        const QString absolute = u'/' + text;
        check(pathFromUri(fileUri(absolute)) == absolute);
    }
    return 0;
}
