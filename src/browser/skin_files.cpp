/*
 * Finds skins and settings in the player's folder and supplies the text files of the built-in
 * skin. Lookups start from PlayerFolder, whose empty result means no player and makes the
 * functions built on it return empty or false. Names then go through findFileNoCase, which returns
 * a path even when nothing matches, so callers that need an existing file test for it themselves.
 */
#include "browser/skin_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/ini.h"
#include "shell/translation.h"
#include "shell/winamp.h"

namespace browser {

namespace {

// The rows carry no line ends, which crlfLines adds. A row must fit in 48 characters with its
// terminating zero, or it does not compile.
const char kViscolorLines[][48] = {
    "0,0,0, // color 0 = black",
    "24,33,41, // color 1 = grey for dots",
    "239,49,16, // color 2 = top of spec",
    "206,41,16, // 3",
    "214,90,0, // 4",
    "214,102,0, // 5",
    "214,115,0, // 6",
    "198,123,8, // 7",
    "222,165,24, // 8",
    "214,181,33, // 9",
    "189,222,41, // 10",
    "148,222,33, // 11",
    "41,206,16, // 12",
    "50,190,16, // 13",
    "57,181,16, // 14",
    "49,156,8,  // 15",
    "41,148,0,  // 16",
    "24,132,8,   // 17 = bottom of spec",
    "255,255,255, // 18 = osc 1",
    "214,214,222, // 19 = osc 2 (slightly dimmer)",
    "181,189,189, // 20 = osc 3",
    "160,170,175,  // 21 = osc 4",
    "148,156,165,  // 22 = osc 4",
    "150, 150, 150, // 23 = analyzer peak dots",
};

// Normal, NormalBG and Font have the same values as the defaults in skin_colors.h.
const char kPleditLines[][24] = {
    "[Text]", "Normal=#00FF00", "Current=#FFFFFF", "NormalBG=#000000", "SelectedBG=#0000FF", "Font = Arial",
};

// Both array sizes are deduced, so a table can gain rows without a count to update.
template <size_t N, size_t M>
QByteArray crlfLines(const char (&lines)[N][M])
{
    QByteArray text;
    for (const char *line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves an
// existing file as it was.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

QString findFileNoCase(const QString &folder, const QString &name)
{
    const QString exact = folder + u'/' + name;
    // exists() follows links and is false for one whose target is gone; the second test still
    // accepts such a link as the exact entry.
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return exact;
    // Hidden entries are listed too, and System adds links with missing targets. The sort makes
    // the choice repeatable: of "MB.BMP" and "Mb.bmp" the first is taken, as capitals sort before
    // small letters.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + u'/' + entry;
    return exact;
}

bool existsNoCase(const QString &folder, const QString &name)
{
    return QFileInfo::exists(findFileNoCase(folder, name));
}

QByteArray DefaultViscolorText()
{
    return crlfLines(kViscolorLines);
}

QByteArray DefaultPleditText()
{
    return crlfLines(kPleditLines);
}

bool WriteDefaultSkinFiles(const QString &folder)
{
    const bool vis = writeFile(folder + u'/' + kViscolorText, DefaultViscolorText());
    // The second write comes before the test of `vis`, so it is attempted even when the first one
    // failed.
    return writeFile(folder + u'/' + kPleditText, DefaultPleditText()) && vis;
}

QString PlayerFolder()
{
    QString folder = WinampFolder();
    // The size test keeps the root folder "/" from becoming empty, which would read as no player.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString PlayerSettingsFile()
{
    const QString folder = PlayerFolder();
    // Without this test an empty folder would turn into "/winamp.ini", a file in the root folder.
    return folder.isEmpty() ? QString() : findFileNoCase(folder, kPlayerSettingsFile);
}

QString ReadPlayerSkin()
{
    const QString file = PlayerSettingsFile();
    return file.isEmpty() ? QString() : ReadIniFile(file, QStringLiteral("Winamp"), QStringLiteral("skin"), {});
}

bool WritePlayerSkin(const QString &name)
{
    const QString file = PlayerSettingsFile();
    return !file.isEmpty() && platform::ini::write(file, QStringLiteral("Winamp"), QStringLiteral("skin"), name);
}

QString SkinArchivePath(const QString &name)
{
    // The name is joined to the Skins folder, so it must be a single entry of it; "../Blue.wsz"
    // gives an empty path.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return {};
    const QString folder = PlayerFolder();
    if (folder.isEmpty())
        return {};
    // Folder and archive are looked up separately, because each may be spelt in its own letter
    // case.
    const QString path = findFileNoCase(findFileNoCase(folder, kSkinsFolder), name);
    // The lookup returns a path even for a missing entry; isFile rejects that and also a folder of
    // this name.
    return QFileInfo(path).isFile() ? path : QString();
}

QStringList SkinArchiveNames()
{
    const QString folder = PlayerFolder();
    if (folder.isEmpty())
        return {};
    QStringList names;
    const QFileInfoList entries = QDir(findFileNoCase(folder, kSkinsFolder)).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entries)
        if (e.fileName().endsWith(kSkinArchiveExtension, Qt::CaseInsensitive))
            names.append(e.fileName());
    return names;
}

} // namespace browser
