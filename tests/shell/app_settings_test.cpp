/*
 * Checks how the program's settings turn from stored text into typed values and back. Tests store
 * text through the platform settings layer, then read it through ReadAppSettings, the
 * single-setting readers, or the ToFlag and ToWhole conversions beneath them. The cases cover an
 * empty store, values that differ from the defaults, text that does not convert, and the language
 * file's path. Wherever settings are read or stored, a TempHome is created first and stays alive
 * until the test ends, so no test sees another's values.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/settings.h"
#include "shell/app_settings.h"
#include "shell/paths.h"
#include "support/printers.h"
#include "support/temp_home.h"

using testing_support::TempHome;

namespace {

// Writes one raw text value under the program's name. ASSERT_TRUE returns only from this helper,
// so after a failed save the calling test is marked failed but still runs on.
void store(const QString &section, const QString &key, const QString &value)
{
    ASSERT_TRUE(platform::settings::save(prefs::kProgram, section, key, value));
}

} // namespace

TEST(AppSettings, FirstStartGivesTheDefaults)
{
    TempHome home;
    const AppSettings s = ReadAppSettings();
    EXPECT_EQ(s.MP3Directory, QDir::homePath());
    EXPECT_EQ(s.InitialTVWidth, 3000);
    EXPECT_TRUE(s.BackUpFiles);
    EXPECT_TRUE(s.UpdateDBAfterEditing);
    EXPECT_TRUE(s.ShowLyricsAutomatically);
    EXPECT_FALSE(s.DeleteBeforeAppend);
    EXPECT_FALSE(s.AutoCheck);
    // The position in this list is the group number that GroupFields and LoadGroup share: Artist
    // is 1 and CD is 8. The loop indexes the list up to kGroups, so a new group needs an entry
    // here too.
    const QStringList fields{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"),
                             QStringLiteral("Year"), QStringLiteral("Comment"), QStringLiteral("Genre"),
                             QStringLiteral("List"), QStringLiteral("ArtistAndAlbum"), QStringLiteral("CD"),
                             QString()};
    for (int i = 0; i < AppSettings::kGroups; ++i) {
        EXPECT_EQ(s.GroupFields[i], fields[i]);
        EXPECT_TRUE(s.LoadGroup[i]) << i;
    }
    EXPECT_EQ(s.LanguageFilePath, AppFolder() + QLatin1Char('/'));
    EXPECT_TRUE(WebStyleSetting());
    EXPECT_FALSE(RefreshAtStartUpSetting());
    EXPECT_TRUE(ShowTipsAtStartupSetting());
    const WindowPlacement expected{45, 465, 12000, 7350};
    EXPECT_EQ(ReadPlacement(prefs::kPreferences), expected);
    EXPECT_EQ(ReadPlacement(prefs::kLastSafeConfiguration), expected);
    EXPECT_EQ(GetWhole(prefs::kProgram, prefs::kLastSafeConfiguration, prefs::kInitialTVWidth, 3000), 3000);
    // With no width stored, the tree takes 35 percent of the width passed in: 10000 gives 3500.
    EXPECT_EQ(SearchTreeWidth(10000), 3500);
    EXPECT_EQ(SearchTreeWidth(2000), 3180); // 700 is too narrow
    // Reading writes nothing back.
    EXPECT_FALSE(QFileInfo::exists(platform::settings::filePath(prefs::kProgram)));
}

// Each stored value differs from the default checked in the first-start test, so a setting read
// under a wrong key or section would show up as its default.
TEST(AppSettings, StoredValuesUnderTheMainProgramsName)
{
    TempHome home;
    using namespace prefs;
    store(kPreferences, kMP3Directory, QStringLiteral("/music/mp3"));
    store(kPreferences, kInitialTVWidth, QStringLiteral("4200"));
    store(kPreferences, kBackUpFiles, QStringLiteral("0"));
    store(kPreferences, kUpdateDBAfterEditing, QStringLiteral("0"));
    store(kPreferences, kShowLyricsAutomatically, QStringLiteral("0"));
    store(kPreferences, kDeleteBeforeAppend, QStringLiteral("1"));
    store(kPreferences, kAutoCheckNewerVersion, QStringLiteral("1"));
    store(kPreferences, QStringLiteral("Load CD"), QStringLiteral("0"));
    // Written in lower case, this key must still switch off group 1: the case of a key does not
    // matter.
    store(kPreferences, QStringLiteral("load artist"), QStringLiteral("0"));
    store(kPreferences, kWebStyle, QStringLiteral("0"));
    store(kPreferences, kRefreshAtStartUp, QStringLiteral("1"));
    store(kPreferences, kShowTipsAtStartup, QStringLiteral("0"));
    // This width has its own section and key, apart from kInitialTVWidth above. It replaces the 35
    // percent rule, so SearchTreeWidth(10000) gives 2500 below, not 3500.
    store(kWindowsSize, kInitialTreeViewWidth, QStringLiteral("2500"));
    // The name is spelt out instead of taken from kProgram, so changing that constant fails here:
    // existing settings would no longer be found.
    EXPECT_TRUE(QFileInfo(platform::settings::filePath(QStringLiteral("Tunedeck"))).isFile());

    const AppSettings s = ReadAppSettings();
    EXPECT_EQ(s.MP3Directory, QStringLiteral("/music/mp3"));
    EXPECT_EQ(s.InitialTVWidth, 4200);
    EXPECT_FALSE(s.BackUpFiles);
    EXPECT_FALSE(s.UpdateDBAfterEditing);
    EXPECT_FALSE(s.ShowLyricsAutomatically);
    EXPECT_TRUE(s.DeleteBeforeAppend);
    EXPECT_TRUE(s.AutoCheck);
    EXPECT_FALSE(s.LoadGroup[1]);
    EXPECT_FALSE(s.LoadGroup[8]);
    // Groups 0 and 9 have no stored key and stay on, so switching one group off leaves the others
    // alone.
    EXPECT_TRUE(s.LoadGroup[0]);
    EXPECT_TRUE(s.LoadGroup[9]);
    EXPECT_FALSE(WebStyleSetting());
    EXPECT_TRUE(RefreshAtStartUpSetting());
    EXPECT_FALSE(ShowTipsAtStartupSetting());
    EXPECT_EQ(SearchTreeWidth(10000), 2500);

    const WindowPlacement safe{10, 20, 9000, 6000};
    ASSERT_TRUE(SavePlacement(kLastSafeConfiguration, safe));
    EXPECT_EQ(ReadPlacement(kLastSafeConfiguration), safe);
    EXPECT_EQ(platform::settings::get(kProgram, kLastSafeConfiguration, kWidth), QStringLiteral("9000"));
    ASSERT_TRUE(SaveFlag(kProgram, kPreferences, kBackUpFiles, true));
    EXPECT_EQ(platform::settings::get(kProgram, kPreferences, kBackUpFiles), QStringLiteral("1"));
}

TEST(AppSettings, ValuesThatDoNotConvertReadAsTheirDefault)
{
    // Each text is read twice, once with a default of true and once with false. Equal results mean
    // the text itself decided; different ones mean it did not convert and the default came
    // through.
    struct FlagCase { const char *text; bool whenOn, whenOff; };
    const FlagCase flags[] = {
        {"1", true, true},     {"0", false, false}, {"-1", true, true},  {"2", true, true},
        {" 0 ", false, false}, {"True", true, true}, {"false", false, false},
        {"yes", true, false},  {"", true, false},   {"1x", true, false}, {"nan", true, false},
    };
    for (const FlagCase &c : flags) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToFlag(QString::fromLatin1(c.text), true), c.whenOn);
        EXPECT_EQ(ToFlag(QString::fromLatin1(c.text), false), c.whenOff);
    }
    struct WholeCase { const char *text; qint32 expected; };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4. Blanks around a number are
    // dropped, but one inside it, as in "12 000", gives the default. So does a number beyond 32
    // bits such as 1e12, while 2147483647, the largest that fits, is kept.
    const WholeCase wholes[] = {
        {"4500", 4500}, {" -45 ", -45}, {"2.5", 2},     {"3.5", 4},          {"abc", 3000},
        {"", 3000},     {"1e12", 3000}, {"12 000", 3000}, {"2147483647", 2147483647}, {"inf", 3000},
    };
    for (const WholeCase &c : wholes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToWhole(QString::fromLatin1(c.text), 3000), c.expected);
    }

    TempHome home;
    store(prefs::kPreferences, prefs::kInitialTVWidth, QStringLiteral("wide"));
    store(prefs::kPreferences, prefs::kBackUpFiles, QStringLiteral("maybe"));
    // The same unreadable text as for kBackUpFiles must give the opposite result, because each
    // flag falls back to its own default.
    store(prefs::kPreferences, prefs::kDeleteBeforeAppend, QStringLiteral("maybe"));
    store(prefs::kPreferences, prefs::kLeft, QStringLiteral("left"));
    const AppSettings s = ReadAppSettings();
    EXPECT_EQ(s.InitialTVWidth, 3000);
    EXPECT_TRUE(s.BackUpFiles);
    EXPECT_FALSE(s.DeleteBeforeAppend);
    EXPECT_EQ(ReadPlacement(prefs::kPreferences).Left, 45);
}

TEST(AppSettings, LanguageNamesAFileInTheProgramFolder)
{
    TempHome home;
    const QString folder = AppFolder() + QLatin1Char('/');
    // The call returns the full path, but only the file name is stored; reading puts the program
    // folder in front again.
    EXPECT_EQ(SaveLanguageChoice(QStringLiteral("Español")), folder + QStringLiteral("Español.wlg"));
    EXPECT_EQ(platform::settings::get(prefs::kProgram, prefs::kPreferences, prefs::kLanguage),
              QStringLiteral("Español.wlg"));
    EXPECT_EQ(ReadAppSettings().LanguageFilePath, folder + QStringLiteral("Español.wlg"));

    // Choosing English removes the value: the built-in texts.
    EXPECT_EQ(SaveLanguageChoice(QStringLiteral("English")), folder);
    EXPECT_TRUE(platform::settings::keys(prefs::kProgram, prefs::kPreferences).isEmpty());
    EXPECT_EQ(ReadAppSettings().LanguageFilePath, folder);

    // A folder in the value is not followed out of the program folder.
    struct Case { const char *value, *file; };
    // Only what follows the last slash or backslash is used, so a Windows path works on any
    // platform. The value ".." names no file and leaves just the folder, the same result as for
    // English.
    const Case cases[] = {
        {"../../etc/passwd", "passwd"},
        {"/etc/passwd", "passwd"},
        {"C:\\Program Files\\Tunedeck\\Deutsch.wlg", "Deutsch.wlg"},
        {"..", ""},
        {"Français.wlg", "Français.wlg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        store(prefs::kPreferences, prefs::kLanguage, QString::fromUtf8(c.value));
        EXPECT_EQ(ReadAppSettings().LanguageFilePath, folder + QString::fromUtf8(c.file));
    }
}
