/*
 * Registers a file type in the registry and as a desktop type, and reads its icon back. The
 * extension's key holds the type's name, and the keys under that name hold the description, open
 * command and icon, so an icon lookup takes two steps.
 */
#include "shell/file_types.h"

#include "platform/desktop_types.h"

namespace registry = platform::registry;

void CreateRegKey(Hive hKey, const QString &subKey)
{
    registry::createKey(hKey, subKey);
}

QString GetRegStr(Hive hKey, const QString &subKey, const QString &valueName, const QString &defaultValue)
{
    const auto value = registry::value(hKey, subKey, valueName);
    if (!value)
        return defaultValue;
    // A value ends at its first NUL, as the registry's strings did.
    const qsizetype nul = value->indexOf(QChar(u'\0'));
    return nul < 0 ? *value : value->left(nul);
}

void PutRegStr(Hive hKey, const QString &subKey, const QString &valueName, const QString &data)
{
    registry::setValue(hKey, subKey, valueName, data);
}

bool RegisterFileType(const QString &ext, const QString &progId, const QString &description,
                      const QString &command, const QString &iconFile, int iconIndex, const QString &baseType)
{
    CreateRegKey(HKEY_CLASSES_ROOT, ext);
    PutRegStr(HKEY_CLASSES_ROOT, ext, {}, progId);
    PutRegStr(HKEY_CLASSES_ROOT, progId, {}, description);
    PutRegStr(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\shell\\Open\\command"), {}, command);
    platform::registerDesktopFileType({ext, progId, description, command, baseType});
    // With a negative index no icon is written, so none can have changed.
    if (iconIndex < 0)
        return false;
    const QString iconKey = progId + QStringLiteral("\\DefaultIcon");
    // Read before the write below, or the comparison would never see a change. A first "app.ico,0"
    // differs from the empty default and returns true; repeating it returns false.
    const QString old = GetRegStr(HKEY_CLASSES_ROOT, iconKey, {}, {});
    const QString icon = iconFile + QLatin1Char(',') + QString::number(iconIndex);
    PutRegStr(HKEY_CLASSES_ROOT, iconKey, {}, icon);
    return icon != old;
}

QString GetIconLocation(const QString &ext)
{
    // "-1" marks an absent value: an unregistered extension gives an empty text, but a type
    // without an icon gives "-1" itself.
    const QString type = GetRegStr(HKEY_CLASSES_ROOT, ext, {}, QStringLiteral("-1"));
    if (type == QLatin1String("-1"))
        return {};
    return GetRegStr(HKEY_CLASSES_ROOT, type + QStringLiteral("\\DefaultIcon"), {}, QStringLiteral("-1"));
}
