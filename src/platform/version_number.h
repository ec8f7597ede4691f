#pragma once
// Version texts of three whole numbers joined by "." (major, minor, revision)
// and their order. The shell's version helpers and the web version check both
// compare with these, so a version reads the same everywhere.
#include <QString>
#include <compare>
#include <optional>

namespace platform {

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

// Major, then minor, then revision. Unordered when either text does not parse.
std::partial_ordering CompareVersions(const QString &a, const QString &b);

} // namespace platform
