/*
 * Cuts paths at their last "/", trims trailing NULs and builds the locations of the suite's own
 * files, asking the platform layer just for the folders and for whether a file is found.
 */
#include "shell/paths.h"

#include "platform/appfolder.h"
#include "platform/files.h"

QString AppFolder()
{
    QString folder = platform::appFolder();
    // A folder of "/" becomes empty, so a caller's "/" plus a file name still gives a path from
    // the root.
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString GetFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString GetFolder(const QString &path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString GetParentFolderName(const QString &path)
{
    QString folder = GetFolder(path);
    // With the slash left on, GetFileName would return nothing: "/Rock/a.mp3" gives "/Rock/", then
    // "/Rock", then "Rock".
    folder.chop(1);
    return GetFileName(folder);
}

QString StripNulls(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QChar(u'\0'))
        --end;
    return text.left(end);
}

QString RTrimNulls(const QString &text)
{
    return StripNulls(text);
}

bool FileExists(const QString &path)
{
    return platform::fileFound(path);
}

QString HelpFilePath()
{
    return AppFolder() + QStringLiteral("/help/index.html");
}

QString SuiteProgramPath(const QString &name)
{
    // The programs are installed together; the program folder may be the
    // user's copy of the shipped files, which holds no executable.
    return platform::executableFolder() + QLatin1Char('/') + name;
}
