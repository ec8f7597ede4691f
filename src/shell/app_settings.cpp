/*
 * Turns stored setting texts into typed values and back. Flags and whole numbers are read through
 * GetFlag and GetWhole, which hand the text to ToFlag and ToWhole, so a text that does not convert
 * gives the default instead of an error; the matching saves write the same forms and pass on the
 * store's result. ReadAppSettings gathers one copy of the main program's settings, and later saves
 * do not change a copy already taken.
 */
#include "shell/app_settings.h"

#include <QDir>
#include <cmath>
#include <limits>

#include "platform/settings.h"
#include "shell/paths.h"

namespace prefs {

QString DefaultMP3Directory()
{
    return QDir::homePath();
}

} // namespace prefs

bool ToFlag(const QString &text, bool defaultValue)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text counts as a number: "2" and "-1" are on, "0.0" is off. Empty text fails to
    // convert, while "inf" and "nan" do convert and need the finite test.
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return defaultValue;
    return v != 0;
}

qint32 ToWhole(const QString &text, qint32 defaultValue)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return defaultValue;
    const double rounded = std::nearbyint(v); // halves to even, as the store's readers did
    // The range is tested on the double, before the cast, because converting an out-of-range
    // double to an integer is undefined. "2147483647.4" rounds into range and passes; "2147483648"
    // gives the default.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return defaultValue;
    return qint32(rounded);
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool GetFlag(const QString &program, const QString &section, const QString &key, bool defaultValue)
{
    // The default is passed twice: in its stored form for an absent key, and as a bool for a text
    // that does not convert.
    return ToFlag(platform::settings::get(program, section, key, FlagText(defaultValue)), defaultValue);
}

qint32 GetWhole(const QString &program, const QString &section, const QString &key, qint32 defaultValue)
{
    return ToWhole(platform::settings::get(program, section, key, QString::number(defaultValue)), defaultValue);
}

bool SaveFlag(const QString &program, const QString &section, const QString &key, bool on)
{
    return platform::settings::save(program, section, key, FlagText(on));
}

bool SaveWhole(const QString &program, const QString &section, const QString &key, qint32 value)
{
    return platform::settings::save(program, section, key, QString::number(value));
}

namespace {

bool preference(const QString &key, bool defaultValue)
{
    return GetFlag(prefs::kProgram, prefs::kPreferences, key, defaultValue);
}

} // namespace

std::array<QString, AppSettings::kGroups> GroupFieldNames()
{
    // The position is the index shared with LoadGroup, and the name is part of the stored key, as
    // in "Load Title", so renaming one loses the user's saved choice.
    return {QStringLiteral("Title"), QStringLiteral("Artist"),  QStringLiteral("Album"),
            QStringLiteral("Year"),  QStringLiteral("Comment"), QStringLiteral("Genre"),
            QStringLiteral("List"),  QStringLiteral("ArtistAndAlbum"), QStringLiteral("CD"),
            QString()};
}

AppSettings ReadAppSettings()
{
    using namespace prefs;
    AppSettings s;
    s.InitialTVWidth = GetWhole(kProgram, kPreferences, kInitialTVWidth, kDefaultInitialTVWidth);
    s.MP3Directory = platform::settings::get(kProgram, kPreferences, kMP3Directory, DefaultMP3Directory());
    s.BackUpFiles = preference(kBackUpFiles, true);
    s.UpdateDBAfterEditing = preference(kUpdateDBAfterEditing, true);
    s.ShowLyricsAutomatically = preference(kShowLyricsAutomatically, true);
    s.DeleteBeforeAppend = preference(kDeleteBeforeAppend, false);
    s.AutoCheck = preference(kAutoCheckNewerVersion, false);
    s.GroupFields = GroupFieldNames();
    // GroupFields must be filled by now. An empty name short-circuits to true, so no bare "Load "
    // key is read.
    for (int i = 0; i < AppSettings::kGroups; ++i)
        s.LoadGroup[i] = s.GroupFields[i].isEmpty() || preference(kLoadPrefix + s.GroupFields[i], true);
    s.LanguageFilePath = LanguageFilePathFor(platform::settings::get(kProgram, kPreferences, kLanguage));
    return s;
}

bool WebStyleSetting()
{
    return preference(prefs::kWebStyle, true);
}

bool RefreshAtStartUpSetting()
{
    return preference(prefs::kRefreshAtStartUp, false);
}

bool ShowTipsAtStartupSetting()
{
    return preference(prefs::kShowTipsAtStartup, true);
}

WindowPlacement ReadPlacement(const QString &section)
{
    return ReadPlacement(prefs::kProgram, section);
}

bool SavePlacement(const QString &section, const WindowPlacement &p)
{
    return SavePlacement(prefs::kProgram, section, p);
}

WindowPlacement ReadPlacement(const QString &program, const QString &section)
{
    return ReadPlacement(program, section, WindowPlacement{});
}

WindowPlacement ReadPlacement(const QString &program, const QString &section, const WindowPlacement &defaults)
{
    using namespace prefs;
    WindowPlacement p;
    p.Left = GetWhole(program, section, kLeft, defaults.Left);
    p.Top = GetWhole(program, section, kTop, defaults.Top);
    p.Width = GetWhole(program, section, kWidth, defaults.Width);
    p.Height = GetWhole(program, section, kHeight, defaults.Height);
    return p;
}

bool SavePlacement(const QString &program, const QString &section, const WindowPlacement &p)
{
    using namespace prefs;
    bool ok = SaveWhole(program, section, kLeft, p.Left);
    // Each save stands left of &&, so it runs even after an earlier one failed; the result is true
    // only when all four succeeded.
    ok = SaveWhole(program, section, kTop, p.Top) && ok;
    ok = SaveWhole(program, section, kWidth, p.Width) && ok;
    return SaveWhole(program, section, kHeight, p.Height) && ok;
}

qint32 SearchTreeWidth(qint32 searchWindowWidth)
{
    // A window 12000 wide gives 4200; one of 2800 gives 980, under the limit, and so 3180.
    qint32 fallback = qint32(std::lround(0.35 * searchWindowWidth));
    if (fallback < 1000)
        fallback = 3180;
    return GetWhole(prefs::kProgram, prefs::kWindowsSize, prefs::kInitialTreeViewWidth, fallback);
}

QString LanguageFilePathFor(const QString &languageValue)
{
    QString name = languageValue.trimmed();
    // Without a separator both searches give -1, so mid(0) keeps the whole name; "a/b\French.wlg"
    // gives "French.wlg".
    name = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    // These two hold no separator to cut at, yet would lead to the program folder or its parent.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.clear();
    return AppFolder() + QLatin1Char('/') + name;
}

QString SaveLanguageChoice(const QString &menuCaption)
{
    using namespace prefs;
    if (menuCaption == kEnglish) {
        // English leaves no key behind; the empty value passed below stands for it and gives the
        // folder path.
        platform::settings::remove(kProgram, kPreferences, kLanguage);
        return LanguageFilePathFor(QString());
    }
    const QString value = menuCaption + kLanguageExtension;
    platform::settings::save(kProgram, kPreferences, kLanguage, value);
    return LanguageFilePathFor(value);
}
