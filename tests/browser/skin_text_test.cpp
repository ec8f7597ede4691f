// Colour texts, the skin's text files and the default ones.
#include <QFile>
#include <gtest/gtest.h>

#include "browser/skin_colors.h"
#include "browser/skin_files.h"
#include "support/printers.h"
#include "support/temp_home.h"

using namespace browser;

namespace {

// The digits are read in pairs after the leading # signs, of which there may be none or several. A
// short text gives what it has: "#FFF" splits into FF, F and nothing, so 255, 15, 0, and an empty
// text is black, not a failure. Characters past the sixth digit are ignored even when they are not
// hex, but a bad character or a blank within the first six gives no colour at all.
TEST(SkinColors, HexTextsGiveTheirColourOrTheDefault)
{
    struct Case {
        const char *text;
        std::optional<QColor> color;
    } cases[] = {
        {"#00FF00", QColor(0, 255, 0)},   {"#00ff00", QColor(0, 255, 0)},  {"00FF00", QColor(0, 255, 0)},
        {"##0000FF", QColor(0, 0, 255)},  {"#FFF", QColor(255, 15, 0)},    {"", QColor(0, 0, 0)},
        {"#102030FF", QColor(16, 32, 48)}, {"#GG0000", std::nullopt},      {"#00FF0Z", std::nullopt},
        {"#00 FF00", std::nullopt},       {"#00FF00zz", QColor(0, 255, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexToColor(QString::fromLatin1(c.text)), c.color) << c.text;

    // An unreadable text gives the default passed in. Green shows this plainly, since black is
    // also what an empty text gives.
    EXPECT_EQ(SkinColor(QStringLiteral("#GG0000"), kDefaultNormal), QColor(0, 255, 0));
    EXPECT_EQ(SkinColor(QStringLiteral("nonsense"), kDefaultNormalBG), QColor(0, 0, 0));
    // Unlike HexToColor, this rejects nothing: "1A" is 1 * 16 + 10 = 26, and "G", code 71, still
    // counts as 71 - 55 = 16.
    EXPECT_EQ(HexToNumber(QStringLiteral("#FF")), 255);
    EXPECT_EQ(HexToNumber(QStringLiteral("1A")), 26);
    EXPECT_EQ(HexToNumber(QStringLiteral("G")), 16); // the character's code less 55
    EXPECT_EQ(HexToNumber(QString()), 0);
    // Twelve F digits leave the low 32 bits all ones, which a signed int holds as -1.
    EXPECT_EQ(HexToNumber(QStringLiteral("FFFFFFFFFFFF")), -1); // wraps as 32 bits, never traps
}

// Fractions are rounded and each channel is then held to 0..255, so "1.6,2.4,300" gives 2, 2, 255
// and -5 gives 0. With fewer than three numbers the whole colour is black: "10,20" does not become
// 10, 20, 0.
TEST(SkinColors, ViscolorFirstLineGivesTheBackground)
{
    struct Case {
        const char *line;
        QColor color;
    } cases[] = {
        {"0,0,0, // color 0 = black", QColor(0, 0, 0)},
        {"24,33,41, // grey", QColor(24, 33, 41)},
        {"150, 150, 150, // with blanks", QColor(150, 150, 150)},
        {"1.6,2.4,300", QColor(2, 2, 255)},
        {"-5,10,20", QColor(0, 10, 20)},
        {"10,20", QColor(0, 0, 0)},
        {"red,green,blue", QColor(0, 0, 0)},
        {"", QColor(0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViscolorColor(QString::fromLatin1(c.line)), c.color) << c.line;
}

TEST(SkinColors, SkinTextFromPleditInAnyCase)
{
    testing_support::TempHome home;
    const QString folder = home.path() + QStringLiteral("/skin");
    // Nothing has been written to the folder yet, so these are the values for missing files.
    const SkinText none = ReadSkinText(folder);
    EXPECT_EQ(none.NormalColor, QColor(0, 255, 0));
    EXPECT_EQ(none.NormalBGColor, QColor(0, 0, 0));
    EXPECT_EQ(none.SkinFontName, QStringLiteral("Arial"));
    EXPECT_EQ(ReadViscolor(folder), QColor(0, 0, 0));

    // A key that is absent keeps its default, but one present with an empty value does not:
    // "Normal=" gives black instead of green, and "Font=" an empty name instead of Arial. A bad
    // colour such as "#XYZ" falls back to the default, and keys outside the [Text] section do not
    // count.
    struct Case {
        const char *text;
        QColor normal, background;
        const char *font;
    } cases[] = {
        {"[Text]\r\nNormal=#FF0000\r\nNormalBG=#FFFFFF\r\nFont=Courier New\r\n", QColor(255, 0, 0), QColor(255, 255, 255),
         "Courier New"},
        {"[text]\nnormal = #0000ff\n", QColor(0, 0, 255), QColor(0, 0, 0), "Arial"},
        {"[Text]\r\nNormal=\r\nNormalBG=#XYZ\r\nFont=\r\n", QColor(0, 0, 0), QColor(0, 0, 0), ""},
        {"[Other]\r\nNormal=#FF0000\r\n", QColor(0, 255, 0), QColor(0, 0, 0), "Arial"},
    };
    // Each case replaces the same file, so the last one, expecting the defaults again, would also
    // fail if values from an earlier read were kept.
    for (const Case &c : cases) {
        home.write(QStringLiteral("skin/PLEDIT.TXT"), c.text);
        const SkinText t = ReadSkinText(folder);
        EXPECT_EQ(t.NormalColor, c.normal) << c.text;
        EXPECT_EQ(t.NormalBGColor, c.background) << c.text;
        EXPECT_EQ(t.SkinFontName, QString::fromLatin1(c.font)) << c.text;
    }
    // The second line is black, so the result shows that only the first line is used.
    home.write(QStringLiteral("skin/VisColor.txt"), "200,100,50,\r\n0,0,0\r\n");
    EXPECT_EQ(ReadViscolor(folder), QColor(200, 100, 50));
}

TEST(SkinFiles, DefaultFilesByteForByte)
{
    testing_support::TempHome home;
    const QString folder = home.path() + QStringLiteral("/skin");
    QDir().mkpath(folder);
    ASSERT_TRUE(WriteDefaultSkinFiles(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("pledit.txt"), QStringLiteral("viscolor.txt")}));
    // A file that cannot be opened reads as empty, which then fails the comparisons below.
    auto read = [&](const char *name) {
        QFile f(folder + u'/' + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read("pledit.txt"),
              QByteArray("[Text]\r\nNormal=#00FF00\r\nCurrent=#FFFFFF\r\nNormalBG=#000000\r\nSelectedBG=#0000FF\r\n"
                         "Font = Arial\r\n"));
    const QByteArray vis = read("viscolor.txt");
    // Splitting at LF alone leaves the CR on each line and adds an empty piece after the last LF.
    const QList<QByteArray> lines = vis.split('\n');
    ASSERT_EQ(lines.size(), 25); // 24 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QByteArray("0,0,0, // color 0 = black\r"));
    EXPECT_EQ(lines[15], QByteArray("49,156,8,  // 15\r"));
    EXPECT_EQ(lines[17], QByteArray("24,132,8,   // 17 = bottom of spec\r"));
    EXPECT_EQ(lines[19], QByteArray("214,214,222, // 19 = osc 2 (slightly dimmer)\r"));
    EXPECT_EQ(lines[23], QByteArray("150, 150, 150, // 23 = analyzer peak dots\r"));
    EXPECT_TRUE(lines[24].isEmpty());
    // With 25 pieces there are 24 LFs, so 24 CR LF pairs mean that no LF stands alone.
    EXPECT_EQ(vis.count("\r\n"), 24);
    // The defaults read back as black, green on black, Arial.
    EXPECT_EQ(ReadViscolor(folder), QColor(0, 0, 0));
    // The font line is written with blanks around its equals sign, so this also checks that the
    // reader drops them.
    const SkinText t = ReadSkinText(folder);
    EXPECT_EQ(t.NormalColor, QColor(0, 255, 0));
    EXPECT_EQ(t.SkinFontName, QStringLiteral("Arial"));
}

TEST(SkinFiles, NamesFoundInAnyLetterCase)
{
    testing_support::TempHome home;
    const QString folder = home.path() + QStringLiteral("/f");
    home.write(QStringLiteral("f/Winamp.INI"), "x");
    // The two names differ only in case, so the test needs a file system that tells them apart. An
    // exact match wins; otherwise "EXACT.txt" comes first, as capitals sort before small letters.
    home.write(QStringLiteral("f/exact.txt"), "x");
    home.write(QStringLiteral("f/EXACT.txt"), "x");
    struct Case {
        const char *name;
        const char *found;
        bool exists;
    } cases[] = {
        {"winamp.ini", "Winamp.INI", true},
        {"exact.txt", "exact.txt", true},
        {"Exact.TXT", "EXACT.txt", true}, // the first in name order
        {"missing.txt", "missing.txt", false},
    };
    // A missing name comes back as asked for, joined to the folder, so a returned path does not
    // prove that the file exists; existsNoCase tells that.
    for (const Case &c : cases) {
        EXPECT_EQ(findFileNoCase(folder, QLatin1String(c.name)), folder + u'/' + QLatin1String(c.found)) << c.name;
        EXPECT_EQ(existsNoCase(folder, QLatin1String(c.name)), c.exists) << c.name;
    }
    // A folder that does not exist is treated like a missing file: the plain joined path comes
    // back.
    EXPECT_EQ(findFileNoCase(home.path() + QStringLiteral("/none"), QStringLiteral("a")),
              home.path() + QStringLiteral("/none/a"));
}

} // namespace
