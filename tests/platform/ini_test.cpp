#include <gtest/gtest.h>

#include <QFile>

#include "platform/ini.h"
#include "platform/settings.h"
#include "platform/textcodec.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace platform;
using testing_support::TempHome;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char kSample[] =
    "; a comment\r\n"
    "[General]\r\n"
    "  Name =  Tunedeck  \r\n"
    "Quoted=\"  padded  \"\r\n"
    "Single='x'\r\n"
    "Mismatched=\"x'\r\n"
    "Empty=\r\n"
    "name=second spelling loses\r\n"
    "Equals=a=b\r\n"
    "\r\n"
    "[general]\r\n"
    "Late=from the second section\r\n"
    "[ Spaced ]\r\n"
    "Key=v\r\n";

} // namespace

TEST(Ini, ReadsWithPrivateProfileRules)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("a.ini"), kSample);
    struct Case { const char *section, *key; std::optional<QString> expected; };
    const Case cases[] = {
        {"General", "Name", QStringLiteral("Tunedeck")},
        {"GENERAL", "NAME", QStringLiteral("Tunedeck")},         // case-insensitive, first key wins
        {"General", "Quoted", QStringLiteral("  padded  ")},       // quotes stripped, inside kept
        {"General", "Single", QStringLiteral("x")},
        {"General", "Mismatched", QStringLiteral("\"x'")},
        {"General", "Empty", QString()},                          // empty value is not missing
        {"General", "Equals", QStringLiteral("a=b")},
        {"General", "Late", std::nullopt},                         // the first section wins
        {"Spaced", "Key", QStringLiteral("v")},
        {"General", "Missing", std::nullopt},
        {"Nowhere", "Name", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto got = ini::read(file, QString::fromLatin1(c.section), QString::fromLatin1(c.key));
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected);
        }
    }
    EXPECT_TRUE(ini::read(file, QStringLiteral("General"), QStringLiteral("Empty"))->isEmpty());
    EXPECT_EQ(ini::value(file, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ini::sections(file), (QStringList{QStringLiteral("General"), QStringLiteral("general"),
                                                QStringLiteral("Spaced")}));
    EXPECT_EQ(ini::keys(file, QStringLiteral("general")).first(), QStringLiteral("Name"));
}

TEST(Ini, MissingFileGivesDefaults)
{
    TempHome home;
    const QString file = home.file(QStringLiteral("none.ini"));
    EXPECT_FALSE(ini::read(file, QStringLiteral("a"), QStringLiteral("b")).has_value());
    EXPECT_TRUE(ini::sections(file).isEmpty());
}

TEST(Ini, WriteKeepsTheRestOfTheFile)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("w.ini"), kSample);
    ASSERT_TRUE(ini::write(file, QStringLiteral("general"), QStringLiteral("NAME"), QStringLiteral("New")));
    ASSERT_TRUE(ini::write(file, QStringLiteral("General"), QStringLiteral("Added"), QStringLiteral("1")));
    ASSERT_TRUE(ini::write(file, QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("v")));
    const QByteArray after = readAll(file);
    EXPECT_TRUE(after.startsWith("; a comment\r\n[General]\r\nNAME=New\r\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("Equals=a=b\r\nAdded=1\r\n\r\n[general]")) << after.toStdString();
    EXPECT_TRUE(after.endsWith("[Fresh]\r\nK=v\r\n")) << after.toStdString();
    EXPECT_EQ(ini::value(file, QStringLiteral("General"), QStringLiteral("Name")), QStringLiteral("New"));
    EXPECT_EQ(ini::value(file, QStringLiteral("Spaced"), QStringLiteral("Key")), QStringLiteral("v"));

    ASSERT_TRUE(ini::removeKey(file, QStringLiteral("General"), QStringLiteral("Added")));
    EXPECT_FALSE(ini::read(file, QStringLiteral("General"), QStringLiteral("Added")).has_value());
    ASSERT_TRUE(ini::removeSection(file, QStringLiteral("Spaced")));
    EXPECT_FALSE(ini::read(file, QStringLiteral("Spaced"), QStringLiteral("Key")).has_value());
    EXPECT_EQ(ini::value(file, QStringLiteral("Fresh"), QStringLiteral("K")), QStringLiteral("v"));
}

TEST(Ini, NewFileAndFolderAreCreated)
{
    TempHome home;
    const QString file = home.path() + QStringLiteral("/deep/new.ini");
    EXPECT_FALSE(ini::write(file, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")))
        << "a missing folder is a failure, not created on the side";
    const QString ok = home.file(QStringLiteral("new.ini"));
    ASSERT_TRUE(ini::write(ok, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(readAll(ok), QByteArray("[S]\nK=v\n"));
}

TEST(Ini, ReadsWindows1252AndWritesUtf8)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("lang.ini"), "[T]\nK=Caf\xe9 \x80\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("T"), QStringLiteral("K")),
              QStringLiteral("Caf\u00e9 \u20ac"));
    ASSERT_TRUE(ini::write(file, QStringLiteral("T"), QStringLiteral("J"), QStringLiteral("\u00fc")));
    EXPECT_EQ(readAll(file), QByteArray("[T]\nK=Caf\xc3\xa9 \xe2\x82\xac\nJ=\xc3\xbc\n"));
}

TEST(Ini, SeesChangesMadeByAnotherWriter)
{
    TempHome home;
    const QString file = home.write(QStringLiteral("c.ini"), "[S]\nK=one\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("one"));
    home.write(QStringLiteral("c.ini"), "[S]\nK=second\n");
    EXPECT_EQ(ini::value(file, QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("second"));
}

TEST(Settings, GivesBackExactlyWhatWasSaved)
{
    TempHome home;
    const QString values[] = {QStringLiteral("plain"), QStringLiteral("  padded "),
                              QStringLiteral("\"quoted\""), QStringLiteral("'single'"),
                              QString(), QStringLiteral("C:\\Music\\")};
    for (const QString &v : values) {
        ASSERT_TRUE(settings::save(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                   QStringLiteral("Value"), v));
        EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                                QStringLiteral("Value"), QStringLiteral("default")),
                  v);
    }
    EXPECT_TRUE(settings::filePath(QStringLiteral("Tunedeck")).startsWith(home.configHome() + QStringLiteral("/tunekit/")));
    EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                            QStringLiteral("Other"), QStringLiteral("default")),
              QStringLiteral("default"));
    ASSERT_TRUE(settings::remove(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"), QStringLiteral("Value")));
    EXPECT_EQ(settings::get(QStringLiteral("Tunedeck"), QStringLiteral("Preferences"),
                            QStringLiteral("Value"), QStringLiteral("gone")),
              QStringLiteral("gone"));
}

TEST(TextCodec, DecodesUtf8OrWindows1252)
{
    struct Case { QByteArray bytes; QString text; };
    const Case cases[] = {
        {"plain", QStringLiteral("plain")},
        {"\xef\xbb\xbf" "bom", QStringLiteral("bom")},
        {"\xc3\xa9t\xc3\xa9", QStringLiteral("\u00e9t\u00e9")},
        {"\xe9t\xe9", QStringLiteral("\u00e9t\u00e9")},
        {"\x93quoted\x94 \x81", QStringLiteral("\u201cquoted\u201d \u0081")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeTextFile(c.bytes), c.text);
    EXPECT_EQ(toWindows1252(QStringLiteral("\u20ac\u00e9\u4e2d")), QByteArray("\x80\xe9?"));
    EXPECT_EQ(fromWindows1252(toWindows1252(QStringLiteral("\u0152uvre \u2014 ok"))),
              QStringLiteral("\u0152uvre \u2014 ok"));
}
