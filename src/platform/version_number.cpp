/*
 * Reads version texts into three numbers and orders them as numbers, so "1.10.0" comes after
 * "1.9.0", which a plain text comparison would reverse.
 */
#include "platform/version_number.h"

#include <QStringList>

namespace platform {
namespace {

std::optional<int> wholeNumber(const QString &part)
{
    // Blanks around a part are dropped, but an empty part fails toInt, so "1..2" gives nothing.
    bool ok = false;
    const QString t = part.trimmed();
    const int v = t.toInt(&ok, 10);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<VersionNumber> ParseVersion(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() < 3)
        return std::nullopt;
    const auto major = wholeNumber(parts[0]);
    const auto minor = wholeNumber(parts[1]);
    const auto revision = wholeNumber(parts[2]);
    // These test whether a number was read, not its value, so "0.0.0" parses.
    if (!major || !minor || !revision)
        return std::nullopt;
    return VersionNumber{*major, *minor, *revision};
}

std::partial_ordering CompareVersions(const QString &a, const QString &b)
{
    const auto va = ParseVersion(a);
    const auto vb = ParseVersion(b);
    if (!va || !vb)
        return std::partial_ordering::unordered;
    return *va <=> *vb;
}

} // namespace platform
