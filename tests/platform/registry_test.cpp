/*
 * Checks the registry functions, which keep hives of nested keys and text values in one JSON file
 * under the config folder and find names without regard to case. The functions take no path, so
 * each test sets up a TempHome before its first call; that decides which file they work on. Tests
 * either build the tree through setValue and createKey and read it back, or put a file in place
 * themselves to see how odd or damaged content is handled.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/registry.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace platform::registry;
using testing_support::TempHome;

namespace {

// Where the file is expected to turn up after the first write; the tests that plant their own
// content write to the same place.
QString registryFile(const TempHome &home)
{
    return home.configHome() + QStringLiteral("/tunekit/registry.json");
}

} // namespace

TEST(Registry, ValuesRoundTripUnderTheConfigFolder)
{
    TempHome home;
    EXPECT_FALSE(value(Hive::ClassesRoot, QStringLiteral(".wlg")).has_value());

    // An empty value name stands for the key's default value.
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral(".wlg"), {}, QStringLiteral("Tunedeck.LanguageFile")));
    // Keys missing along the path are created by the write itself, so no createKey is needed
    // first.
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("Tunedeck.LanguageFile\\shell\\Open\\command"), {},
                         QStringLiteral("\"gedit\" \"%1\"")));
    // Outer spaces, quotes, a backslash and a line break all need to survive being written to JSON
    // and read back unchanged.
    ASSERT_TRUE(setValue(Hive::CurrentUser, QStringLiteral("Software\\Tunekit"), QStringLiteral("Name"),
                         QStringLiteral("  spaced \"quoted\" \\ text\nwith a line  ")));

    EXPECT_TRUE(QFileInfo::exists(registryFile(home)));
    EXPECT_EQ(value(Hive::ClassesRoot, QStringLiteral(".wlg")), QStringLiteral("Tunedeck.LanguageFile"));
    // Each part of the path is matched without regard to case, though it was written as
    // shell\Open\command.
    EXPECT_EQ(value(Hive::ClassesRoot, QStringLiteral("tunedeck.languagefile\\SHELL\\open\\Command")),
              QStringLiteral("\"gedit\" \"%1\""));
    // Extra backslashes at the start, in the middle or at the end do not count: this path leads to
    // the same key as Software\Tunekit.
    EXPECT_EQ(value(Hive::CurrentUser, QStringLiteral("\\Software\\\\Tunekit\\"), QStringLiteral("NAME")),
              QStringLiteral("  spaced \"quoted\" \\ text\nwith a line  "));
    // Hives are separate trees.
    EXPECT_FALSE(value(Hive::LocalMachine, QStringLiteral(".wlg")).has_value());
    EXPECT_FALSE(keyExists(Hive::CurrentUser, QStringLiteral(".wlg")));
    // A value of another name, or on a parent key, is not there.
    EXPECT_FALSE(value(Hive::ClassesRoot, QStringLiteral(".wlg"), QStringLiteral("Other")).has_value());
    EXPECT_FALSE(value(Hive::ClassesRoot, QStringLiteral("Tunedeck.LanguageFile\\shell")).has_value());
}

TEST(Registry, KeysAreCreatedOnceAndKeepTheirFirstSpelling)
{
    TempHome home;
    EXPECT_FALSE(keyExists(Hive::ClassesRoot, QStringLiteral("A\\B")));
    ASSERT_TRUE(createKey(Hive::ClassesRoot, QStringLiteral("A\\B")));
    // Creating a key that exists succeeds and changes nothing, so the spelling B stays; the next
    // call adds C under the existing A, not under a second key named a.
    ASSERT_TRUE(createKey(Hive::ClassesRoot, QStringLiteral("a\\b")));
    ASSERT_TRUE(createKey(Hive::ClassesRoot, QStringLiteral("a\\C")));
    EXPECT_TRUE(keyExists(Hive::ClassesRoot, QStringLiteral("a")));
    EXPECT_EQ(subKeys(Hive::ClassesRoot, QStringLiteral("A")), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // A new key has no values, not even an empty default one.
    EXPECT_TRUE(valueNames(Hive::ClassesRoot, QStringLiteral("A\\B")).isEmpty());

    // Writing a value again under another spelling replaces it.
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("A"), QStringLiteral("Value"), QStringLiteral("1")));
    // Replaces the text but not the name: the value is still listed as Value and now reads 2.
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("a"), QStringLiteral("VALUE"), QStringLiteral("2")));
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("a"), {}, QStringLiteral("default")));
    // The default value is listed under an empty name, and comes first here although it was
    // written last.
    EXPECT_EQ(valueNames(Hive::ClassesRoot, QStringLiteral("A")), (QStringList{QString(), QStringLiteral("Value")}));
    EXPECT_EQ(value(Hive::ClassesRoot, QStringLiteral("A"), QStringLiteral("value")), QStringLiteral("2"));
    EXPECT_EQ(value(Hive::ClassesRoot, QStringLiteral("A")), QStringLiteral("default"));
}

TEST(Registry, RemovesValuesAndWholeSubtrees)
{
    TempHome home;
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("T\\shell\\open\\command"), {}, QStringLiteral("x")));
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("y")));
    ASSERT_TRUE(setValue(Hive::ClassesRoot, QStringLiteral("T"), {}, QStringLiteral("z")));

    // Takes away only the named value; the default value of the same key has to stay.
    EXPECT_TRUE(removeValue(Hive::ClassesRoot, QStringLiteral("t"), QStringLiteral("n")));
    EXPECT_FALSE(value(Hive::ClassesRoot, QStringLiteral("T"), QStringLiteral("N")).has_value());
    EXPECT_EQ(value(Hive::ClassesRoot, QStringLiteral("T")), QStringLiteral("z"));
    // Removing what is not there counts as success, for a missing value, a missing key and,
    // further down, a subtree already removed. A caller need not look first.
    EXPECT_TRUE(removeValue(Hive::ClassesRoot, QStringLiteral("T"), QStringLiteral("N"))); // already gone
    EXPECT_TRUE(removeValue(Hive::ClassesRoot, QStringLiteral("Nowhere"), QStringLiteral("N")));

    // Takes everything below shell along, so open\command is gone too, while the parent T stays.
    EXPECT_TRUE(removeKey(Hive::ClassesRoot, QStringLiteral("t\\SHELL")));
    EXPECT_FALSE(keyExists(Hive::ClassesRoot, QStringLiteral("T\\shell\\open\\command")));
    EXPECT_TRUE(keyExists(Hive::ClassesRoot, QStringLiteral("T")));
    EXPECT_TRUE(removeKey(Hive::ClassesRoot, QStringLiteral("T\\shell")));
    // A hive itself is not a key that can go.
    EXPECT_FALSE(removeKey(Hive::ClassesRoot, QString()));
    EXPECT_TRUE(keyExists(Hive::ClassesRoot, QStringLiteral("T")));
}

TEST(Registry, OnlyTextValuesAreStrings)
{
    // A value of another kind (a number, as a REG_DWORD was) reads as absent.
    TempHome home;
    // Shows the layout of the file: each hive and each key is an object with its subkeys under
    // keys and its texts under values. The number is planted directly, beside a text value that
    // must stay readable.
    home.write(QStringLiteral("home/.config/tunekit/registry.json"),
               R"({"HKEY_CURRENT_USER": {"keys": {"Soft": {"keys": {}, "values": {"Count": 7, "Name": "x"}}}}})");
    EXPECT_FALSE(value(Hive::CurrentUser, QStringLiteral("Soft"), QStringLiteral("Count")).has_value());
    EXPECT_EQ(value(Hive::CurrentUser, QStringLiteral("Soft"), QStringLiteral("Name")), QStringLiteral("x"));
}

TEST(Registry, ADamagedFileIsNeverWrittenOver)
{
    TempHome home;
    // JSON that breaks off midway and so cannot be parsed.
    const QByteArray damaged = "{\"HKEY_CLASSES_ROOT\": {\"keys\": ";
    const QString file = home.write(QStringLiteral("home/.config/tunekit/registry.json"), damaged);
    EXPECT_FALSE(value(Hive::ClassesRoot, QStringLiteral(".wlg")).has_value());
    // An empty path means the hive itself, and even that does not exist while the file cannot be
    // read.
    EXPECT_FALSE(keyExists(Hive::ClassesRoot, QString()));
    // Writes have to fail here. Starting from an empty tree instead would replace the file and
    // lose whatever could still be rescued from it.
    EXPECT_FALSE(setValue(Hive::ClassesRoot, QStringLiteral(".wlg"), {}, QStringLiteral("x")));
    EXPECT_FALSE(createKey(Hive::ClassesRoot, QStringLiteral(".wlg")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, since even a rewrite that kept the meaning would be a change.
    EXPECT_EQ(f.readAll(), damaged);
}

// Names of accented letters are found again once the file has been read
// back, whatever their length: Qt's own lookup in a read document misses
// some of them.
TEST(Registry, NamesOfAccentedLettersAreFoundAgainAfterTheFileIsRead)
{
    TempHome home;
    // All rounds share one home and one file, so each name is tried in a tree that earlier rounds
    // have already written to and cleared.
    for (const char *text : {"Ã", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ", "ÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃ日本", "Canciones de Björk y más cosas",
                             "'Ã\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                             "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                             "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}) {
        const QString name = QString::fromUtf8(text);
        const QString key = QStringLiteral("Software\\") + name;
        // The same text serves as key name, value name and value, so one round tries the lookup of
        // both kinds of name.
        ASSERT_TRUE(setValue(Hive::CurrentUser, key, name, name)) << text;
        EXPECT_TRUE(keyExists(Hive::CurrentUser, key)) << text;
        EXPECT_EQ(value(Hive::CurrentUser, key, name), name) << text;
        EXPECT_EQ(valueNames(Hive::CurrentUser, key), QStringList{name}) << text;
        // A second write finds the value and key it wrote: one of each.
        ASSERT_TRUE(setValue(Hive::CurrentUser, key, name, QStringLiteral("again"))) << text;
        EXPECT_EQ(value(Hive::CurrentUser, key, name), QStringLiteral("again")) << text;
        // Had the second write missed the existing key, it would have added another of the same
        // name and the count would be 2.
        EXPECT_EQ(subKeys(Hive::CurrentUser, QStringLiteral("Software")).count(name), 1) << text;
        // Removal has to find the name as well; it also leaves Software without this key for the
        // next round.
        ASSERT_TRUE(removeKey(Hive::CurrentUser, key)) << text;
        EXPECT_FALSE(keyExists(Hive::CurrentUser, key)) << text;
    }
}
