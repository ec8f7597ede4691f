/*
 * Builds group node captions by putting a translated field word into a translated "By $Field$"
 * pattern, with the English text passed along as the default of each lookup.
 */
#include "catalogue/group_captions.h"

#include "shell/translation.h"

QString GetFolderGroupCaption(const QString &fieldName)
{
    QString pattern = GetTranslation(QStringLiteral("FolderGroups"), QStringLiteral("ByField"),
                                     QStringLiteral("By $Field$"));
    const QString word = GetTranslation(QStringLiteral("ColumnHeaders"), fieldName, fieldName);
    return pattern.replace(QLatin1String("$Field$"), word);
}

QString GroupNodeCaption(const QString &key)
{
    // The pair has no pattern of its own: "By Artist" is joined to "By Album" cut after its first
    // blank, giving "By Artist & Album".
    if (key == QLatin1String("ByArtistAndAlbum")) {
        const QString album = GetFolderGroupCaption(QStringLiteral("Album"));
        const qsizetype blank = album.indexOf(u' ');
        const QString rest = blank < 0 ? QString() : album.mid(blank + 1).trimmed();
        return GetFolderGroupCaption(QStringLiteral("Artist")) + QStringLiteral(" & ") + rest;
    }
    // Tested before the general case, which would take "TitleFirstLetter" for a field name.
    if (key.contains(QLatin1String("FirstLetter")))
        return GetTranslation(QStringLiteral("Nodes"), QStringLiteral("FirstLetter"), QStringLiteral("First letter"));
    if (key == QLatin1String("ByList"))
        return GetTranslation(QStringLiteral("ColumnHeaders"), QStringLiteral("PlayLists"), QStringLiteral("PlayLists"));
    // Drops the "By", so "ByYear" looks up the field "Year".
    return GetFolderGroupCaption(key.mid(2));
}
