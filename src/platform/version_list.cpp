/*
 * Turns the bytes of a fetched list into the one version text to compare with. decode refuses
 * bytes that cannot be a list, parse splits the text into database and program lines, and
 * publishedVersion returns the first program version or the last database key that ParseVersion
 * accepts.
 */
#include "platform/version_list.h"

#include "platform/textcodec.h"
#include "platform/version_number.h"

namespace platform::versionlist {

std::optional<QString> decode(const QByteArray &body)
{
    if (body.isEmpty() || body.size() > kMaxBytes)
        return std::nullopt;
    for (const char c : body) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\r' && c != '\n' && c != '\t') || u == 0x7F)
            return std::nullopt;
    }
    const QString text = decodeTextFile(body);
    // The trimmed copy serves only the test, so leading blanks cannot hide a "<"; the caller gets
    // the text untrimmed.
    const QString start = text.trimmed();
    if (start.isEmpty() || start.startsWith(u'<'))
        return std::nullopt;
    return text;
}

VersionList parse(const QString &text)
{
    VersionList list;
    const QStringList lines = splitLines(text);
    qsizetype i = 0;
    for (; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            break;
        list.databases.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // Goes on from the line that stopped the first loop, so a colon in a later line no longer
    // makes it a database line.
    for (; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            list.programLines << lines[i].trimmed();
    return list;
}

QString programVersion(const QString &line)
{
    // Without a blank lastIndexOf gives -1, so mid starts at 0 and returns the whole line.
    return line.mid(line.lastIndexOf(u' ') + 1);
}

std::optional<QString> publishedVersion(const VersionList &list, Compare compare)
{
    if (compare == Compare::FirstProgram) {
        for (const QString &line : list.programLines)
            if (ParseVersion(programVersion(line)))
                return programVersion(line);
        return std::nullopt;
    }
    for (qsizetype i = list.databases.size() - 1; i >= 0; --i)
        if (ParseVersion(list.databases[i].key))
            return list.databases[i].key;
    return std::nullopt;
}

} // namespace platform::versionlist
