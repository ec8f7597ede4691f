#include "shuttlebox/shuttle_files.h"

#include <QDir>
#include <algorithm>

void AddBackslash(QString &path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
}

platform::Presence FileFound(const QString &path, QString *why)
{
    return platform::presence(path, why);
}

QStringList FilesWithExtension(const QString &folder, const QString &extension)
{
    // Listed once, before anything moves: a folder read while files are
    // renamed in it may show a file twice or not at all.
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    dir.setNameFilters({QStringLiteral("*.") + extension});
    dir.setSorting(QDir::Unsorted);
    QStringList names = dir.entryList();
    std::sort(names.begin(), names.end());
    return names;
}
