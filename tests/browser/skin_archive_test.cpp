// Skin archives found by name, unpacked into private staging folders.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "browser/skin_folder.h"
#include "platform/unzip/cunzip.h"
#include "skin_fixture.h"

using namespace browser;
using browser_test::SkinFixture;
using browser_test::SkinNamed;
using browser_test::TestSkin;
using testing_support::ZipMember;

namespace {

using SkinArchives = SkinFixture;

// The archives are made out of alphabetical order, so the expected list shows that the names come
// back sorted, each in the case it has on disk, with the text file left out.
TEST_F(SkinArchives, SkinNamesResolveInTheSkinsFolder)
{
    makeSkin(SkinNamed(QStringLiteral("Blue.WSZ")));
    makeSkin(SkinNamed(QStringLiteral("green.wsz")));
    makeSkin(SkinNamed(QStringLiteral("Amber.wsz")));
    home.write(QStringLiteral("home/.local/share/tunekit/player/Skins/readme.txt"), "not a skin");
    EXPECT_EQ(SkinArchiveNames(),
              (QStringList{QStringLiteral("Amber.wsz"), QStringLiteral("Blue.WSZ"), QStringLiteral("green.wsz")}));
    // A bare name matches whatever its case. A name with a path in it finds nothing, even
    // "../Skins/Blue.WSZ", which would lead back to an archive that exists.
    struct Case {
        const char *name;
        bool found;
    } cases[] = {
        {"Blue.WSZ", true},       {"blue.wsz", true},        {"GREEN.WSZ", true},   {"Red.wsz", false},
        {"../Skins/Blue.WSZ", false}, {"Skins\\Blue.WSZ", false}, {"", false},          {"..", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(!SkinArchivePath(QLatin1String(c.name)).isEmpty(), c.found) << c.name;
}

// The folder is "skins" here and "Skins" in the other tests. Both the listing and the lookup have
// to find it under either spelling.
TEST_F(SkinArchives, TheSkinsFolderAndThePlayerSettingsInAnyCase)
{
    QDir().mkpath(PlayerFolder() + QStringLiteral("/skins"));
    ASSERT_TRUE(testing_support::writeZip(PlayerFolder() + QStringLiteral("/skins/Lower.wsz"),
                                          {{QStringLiteral("mb.bmp"), "m"}}));
    EXPECT_EQ(SkinArchiveNames(), QStringList{QStringLiteral("Lower.wsz")});
    EXPECT_FALSE(SkinArchivePath(QStringLiteral("Lower.wsz")).isEmpty());

    // With no settings file yet, the read gives an empty name.
    EXPECT_EQ(ReadPlayerSkin(), QString());
    home.write(QStringLiteral("home/.local/share/tunekit/player/Winamp.INI"), "[Winamp]\r\nSkin=Lower.wsz\r\n");
    EXPECT_EQ(ReadPlayerSkin(), QStringLiteral("Lower.wsz"));
    // The write reaches the file the read found: there is one settings file.
    ASSERT_TRUE(WritePlayerSkin(QStringLiteral("Other.wsz")));
    EXPECT_EQ(ReadPlayerSkin(), QStringLiteral("Other.wsz"));
    // A write to a fixed file name would leave a second settings file beside Winamp.INI, and this
    // list would then have two entries.
    EXPECT_EQ(QDir(PlayerFolder()).entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files),
              QStringList{QStringLiteral("Winamp.INI")});
}

// Two folders alive at once stand in for two runs of the program, which must not unpack over each
// other.
TEST_F(SkinArchives, EachRunHasItsOwnPrivateFolder)
{
    SkinFolder first;
    SkinFolder second;
    ASSERT_FALSE(first.path().isEmpty());
    EXPECT_NE(first.path(), second.path());
    EXPECT_TRUE(first.path().startsWith(home.home() + QStringLiteral("/.cache/tunekit/")));
    // Masking with the unwanted permission bits must leave nothing set.
    EXPECT_EQ(QFileInfo(first.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // The path is copied first because DeleteSkin also clears the path the object reports.
    const QString path = first.path();
    ASSERT_TRUE(WriteDefaultSkinFiles(path));
    first.DeleteSkin();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(first.path().isEmpty());
}

// Separates the four outcomes. Only an unpacked archive hands over a folder, and that folder
// belongs to the result.
TEST_F(SkinArchives, UnpackingOutcomes)
{
    TestSkin nested = SkinNamed(QStringLiteral("Nested.wsz"));
    nested.pleditText.reset();
    nested.viscolorText.reset();
    // The members lie two folders deep in the archive, yet the case below expects them at the top
    // of the staging folder.
    nested.folder = QStringLiteral("Deep/Inside");
    makeSkin(nested);
    home.write(QStringLiteral("home/.local/share/tunekit/player/Skins/Broken.wsz"), QByteArray(300, 'x'));
    // The loop runs up to and including the limit, so the archive has one entry too many.
    std::vector<ZipMember> many;
    for (int i = 0; i <= platform::kMaxArchiveEntries; ++i)
        many.push_back({QStringLiteral("f%1").arg(i), "x"});
    makeArchive(QStringLiteral("many-entries.wsz"), many);

    struct Case {
        const char *name;
        UnpackedSkin::Outcome outcome;
        QStringList files;
    } cases[] = {
        {"Nested.wsz", UnpackedSkin::Unpacked, {QStringLiteral("mb.bmp"), QStringLiteral("pledit.bmp")}},
        {"Missing.wsz", UnpackedSkin::Missing, {}},
        {"Broken.wsz", UnpackedSkin::Unreadable, {}},
        {"many-entries.wsz", UnpackedSkin::Refused, {}},
    };
    for (const Case &c : cases) {
        // The result goes out of scope at the end of each pass and takes its folder along, so the
        // cache check after the loop covers Nested.wsz too.
        const UnpackedSkin u = UnpackSkin(QLatin1String(c.name));
        EXPECT_EQ(u.outcome, c.outcome) << c.name;
        EXPECT_EQ(bool(u.folder), c.outcome == UnpackedSkin::Unpacked) << c.name;
        if (u.folder) {
            EXPECT_EQ(QDir(u.folder->path()).entryList(QDir::Files, QDir::Name), c.files) << c.name;
        }
    }
    // Nothing of a refused or unreadable archive stays in the cache.
    EXPECT_EQ(QDir(SkinCacheFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
