// Arbitrary bytes as a fetched version list: decoded, split and parsed as the
// web version check and the version window read it. Beyond crashes it traps
// on broken promises: an accepted list is text within the size limit, every
// program line carries no line end and is not blank, a published version is
// one that parses, and the program version is the tail of its line.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/textcodec.h"
#include "platform/version_list.h"
#include "platform/version_number.h"

#include "fuzz_support.h"

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace vl = platform::versionlist;
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = vl::decode(body);
    if (!text)
        return 0;
    check(body.size() <= vl::kMaxBytes);
    check(!text->contains(QChar(u'\0')));
    const vl::VersionList list = vl::parse(*text);
    for (const vl::DatabaseLine &line : list.databases)
        check(!line.key.contains(u'\n') && !line.key.contains(u'\r') && !line.text.contains(u'\n'));
    for (const QString &line : list.programLines) {
        check(!line.trimmed().isEmpty() && !line.contains(u'\r') && !line.contains(u'\n'));
        check(line.endsWith(vl::programVersion(line)));
    }
    for (const auto compare : {vl::Compare::FirstProgram, vl::Compare::LastDatabase})
        if (const auto published = vl::publishedVersion(list, compare))
            check(platform::ParseVersion(*published).has_value());
    check(list.databases.size() + list.programLines.size() <= platform::splitLines(*text).size());
    return 0;
}
