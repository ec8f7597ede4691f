#pragma once
// Version texts of three whole numbers joined by "." (major, minor, revision),
// and the one ordered comparison every program uses for them.
#include <QString>
#include <compare>
#include <optional>

struct VersionNumber {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    auto operator<=>(const VersionNumber &) const = default;
};

// The first three parts of `text`; further parts are ignored. nullopt when it
// has fewer than three parts or a part is not a whole number from -32768 to
// 32767 (so "?.?.?", the version of a file without one, does not parse).
std::optional<VersionNumber> ParseVersion(const QString &text);
inline std::optional<VersionNumber> SplitVersion(const QString &text)
{
    return ParseVersion(text);
}

// Major, then minor, then revision. Unordered when either text does not parse.
std::partial_ordering CompareVersions(const QString &a, const QString &b);

// True when `actual` is lower than `required`, or when either does not parse:
// a version that cannot be read never passes a minimum.
bool IsOlderVersion(const QString &required, const QString &actual);
// True when `a` is lower than `b`; false when either does not parse: a version
// that cannot be read is never taken for a newer one.
bool IsVersionLess(const QString &a, const QString &b);

// The running program's own version, major.minor.revision ("1.6.31"): the
// suite's version, which every program carries.
QString ProgramVersionText();
