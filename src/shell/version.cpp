/*
 * Answers both version questions through CompareVersions.
 */
#include "shell/version.h"

bool IsOlderVersion(const QString &required, const QString &actual)
{
    // Not the same as a plain "<": an unordered result fails ">=" and so counts as older.
    return !(CompareVersions(actual, required) >= 0);
}

bool IsVersionLess(const QString &a, const QString &b)
{
    return CompareVersions(a, b) < 0;
}

QString ProgramVersionText()
{
    return QStringLiteral(TUNEKIT_VERSION);
}
