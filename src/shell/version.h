#pragma once
// Version texts of three whole numbers joined by "." (major, minor, revision),
// and the one ordered comparison every program uses for them.
#include <QString>
#include <compare>
#include <optional>

#include "platform/version_number.h"

using platform::CompareVersions;
using platform::ParseVersion;
using platform::VersionNumber;

inline std::optional<VersionNumber> SplitVersion(const QString &text)
{
    return ParseVersion(text);
}

// True when `actual` is lower than `required`, or when either does not parse:
// a version that cannot be read never passes a minimum.
bool IsOlderVersion(const QString &required, const QString &actual);
// True when `a` is lower than `b`; false when either does not parse: a version
// that cannot be read is never taken for a newer one.
bool IsVersionLess(const QString &a, const QString &b);

// The running program's own version, major.minor.revision ("1.6.31"): the
// suite's version, which every program carries.
QString ProgramVersionText();
